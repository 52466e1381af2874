// rove-vodev-gateway: owns the router's line and serves the router to many desks over TCP. It
// runs the link core as the desktop does (the same line, timers, settle and watchdog, loss and
// re-open), answers every status frame itself, and serves what the router reports to its
// clients. SIGTERM and SIGINT end it cleanly: clients closed, the port closed, the log flushed.

#include "ServerThreads.h"
#include "gateway/DeskServer.h"
#include "gateway/GatewayOptions.h"
#include "gateway/GatewaySession.h"
#include "gateway/JournalSink.h"
#include "gateway/swp08/Swp08Server.h"
#include "gateway/videohub/VideohubServer.h"
#include "link/DeviceLine.h"
#include "link/Framing.h"
#include "link/QtLinkTimer.h"
#include "link/RouterLink.h"
#include "log/EventLog.h"
#include "names/NameBook.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace rove;
using namespace rove::gateway;

int gSignalPipe[2] = {-1, -1};
constexpr int kGatewayLogFlushMs = 200;

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT become a quit of the event loop, outside the signal handler.
bool WatchSignals(QCoreApplication& application) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0)
        return false;
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [&application] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(gSignalPipe[0], &byte, 1);
        EventLog::instance().record(lcGateway(), QStringLiteral("stopping on a signal"));
        application.quit();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 &&
           ::sigaction(SIGINT, &action, nullptr) == 0;
}

// A server's options as the configuration gives them, on its port.
template <class Options> Options Serving(const GatewayConfig& config, quint16 port) {
    Options options;
    options.listen = config.listen;
    options.port = port;
    options.maxClients = config.maxClients;
    options.allow = config.allow;
    return options;
}

int Run(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rove-vodev-gateway"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ROVE_VERSION));
    GatewayCommandLine options;
    if (const auto status = ReadGatewayCommandLine(QCoreApplication::arguments(), options))
        return *status;

    SettingsStore settings(GatewaySettingsPath(options));
    GatewayConfig config;
    QString error;
    if (!ResolveGatewayConfig(options, settings, config, &error)) {
        std::fprintf(stderr, "rove-vodev-gateway: %s (settings %s)\n", qPrintable(error),
                     qPrintable(settings.filePath()));
        return kGatewayUsageStatus;
    }
    ApplyGatewayPortOption(options, settings);
    EventLog& log = EventLog::instance();
    log.setSink(std::make_unique<JournalSink>(std::make_unique<EventLogFile>(GatewayLogPath())));
    // every request of every client is a line: written in batches, not one file append each on
    // the thread that answers the router
    log.setFlushDelay(kGatewayLogFlushMs);
    log.record(lcGateway(), QStringLiteral("rove-vodev-gateway %1 started; settings %2")
                                .arg(QCoreApplication::applicationVersion(), settings.filePath()));
    if (!WatchSignals(application))
        log.record(lcGateway(), QStringLiteral("signals cannot be watched: stop it with SIGKILL"));

    CrosspointState state;
    PanelState panel;
    DeviceLine line;
    QtLinkTimer powerOn(kPowerOnIntervalMs);
    QtLinkTimer system(kSystemIntervalMs);
    QtLinkTimer packetReady(kPacketReadyIntervalMs);
    QtLinkTimer loadDelay(kLoadDelayIntervalMs);
    QtLinkTimer reopen(kReopenIntervalMs);
    RouterLink link(state, panel, line,
                    LinkTimers{powerOn, system, packetReady, loadDelay, reopen});
    GatewaySession session(link);
    // the names of the sources and destinations, in the keys the desktop keeps them in; a
    // client's rename is stored there too: in the settings file, or the names file they name
    std::optional<SettingsStore> namesFile;
    if (!config.namesFile.isEmpty())
        namesFile.emplace(config.namesFile);
    SettingsStore& namesStore = namesFile ? *namesFile : settings;
    NameBook names(namesStore);
    session.setNameBook(&names);
    log.record(lcGateway(), QStringLiteral("names in %1").arg(namesStore.filePath()));

    // the servers, each on a thread of its own; a port of 0 turns one off, and one that cannot
    // listen ends the gateway with status 1
    ServerThreads servers;
    const auto fail = [&] {
        log.record(lcGateway(), error);
        servers.stopAll();
        log.flush();
        return 1;
    };
    if (config.deskPort != 0 &&
        !servers.add(std::make_unique<DeskServer>(
                         session, Serving<DeskServerOptions>(config, config.deskPort)),
                     QStringLiteral("desks"), &error))
        return fail();
    if (config.swp08Port != 0 &&
        !servers.add(std::make_unique<swp08::Server>(
                         session, Serving<swp08::ServerOptions>(config, config.swp08Port)),
                     QStringLiteral("swp08"), &error))
        return fail();
    // the Videohub protocol: a server per level served, on the base port + the level
    for (const int level : config.videohubPort != 0 ? config.videohubLevels : QList<int>{}) {
        auto o = Serving<videohub::ServerOptions>(
            config, static_cast<quint16>(config.videohubPort + level));
        o.level = {level, config.videohubName, videohub::InstallationKey(settings.filePath())};
        if (!servers.add(std::make_unique<videohub::Server>(session, o),
                         QStringLiteral("videohub %1").arg(level), &error))
            return fail();
    }

    // the link starts as the desktop's does: settling, the port opened from the settings
    powerOn.start();
    system.start();
    link.DecodeStatusFrame(QByteArray(kStatusFrameLength, char(128)));
    link.setUpPort(&settings);

    const int status = QCoreApplication::exec();
    servers.stopAll();
    // what the servers' threads handed over on their way out (clients gone, their log lines)
    QCoreApplication::sendPostedEvents();
    link.exitRoutine();
    log.record(lcGateway(), QStringLiteral("rove-vodev-gateway stopped"));
    log.flush();
    return status;
}

} // namespace

int main(int argc, char* argv[]) {
    return Run(argc, argv);
}
