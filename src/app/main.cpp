// rove-vodev: the operator's application for the 64 x 64 routing switcher. StartUp reads the
// command line, creates the link's surroundings (the crosspoint state, the line, the link's
// timers, the settings, the event log), the name book read from the settings, and the main
// window, whose load sequence lays out the matrix and opens the port; the application then runs
// until the main window's exit routine.

#include "app/CommandLine.h"
#include "app/EventLogStart.h"
#include "link/CrosspointState.h"
#include "link/DeviceLine.h"
#include "link/QtLinkTimer.h"
#include "link/RouterLink.h"
#include "log/EventLog.h"
#include "matrix/FormMainWindow.h"
#include "matrix/MessageSink.h"
#include "matrix/WindowCommands.h"
#include "names/NameBook.h"
#include "panels/PanelModel.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <unistd.h>

namespace {

QStringList RawArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int StartUp(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("rove-vodev"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ROVE_VERSION));
    rove::CommandLine options;
    if (const auto status = rove::ReadCommandLine(
            RawArguments(argc, argv), rove::CommandLinePass::BeforeWindowSystem, options))
        return *status;

    // the web page window's engine shares the window system's graphics contexts, and refuses its
    // sandbox to the superuser
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication application(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("rove-vodev"));
    if (const auto status = rove::ReadCommandLine(
            QApplication::arguments(), rove::CommandLinePass::AfterWindowSystem, options))
        return *status;

    rove::CrosspointState state;
    rove::PanelState panel;
    rove::DeviceLine line; // a serial port, or tcp://HOST:PORT for a serial device server
    rove::QtLinkTimer powerOn(rove::kPowerOnIntervalMs);
    rove::QtLinkTimer system(rove::kSystemIntervalMs);
    rove::QtLinkTimer packetReady(rove::kPacketReadyIntervalMs);
    rove::QtLinkTimer loadDelay(rove::kLoadDelayIntervalMs);
    rove::QtLinkTimer reopen(rove::kReopenIntervalMs);
    const QString settingsFile = rove::SettingsFilePath(options);
    rove::SettingsStore settings(settingsFile.isEmpty() ? rove::SettingsStore::DefaultFilePath()
                                                        : settingsFile);
    rove::ApplyPortOption(options, settings);
    rove::StartEventLog(settings);
    rove::RouterLink link(state, panel, line,
                          rove::LinkTimers{powerOn, system, packetReady, loadDelay, reopen});
    rove::MessageBoxSink messages;
    // the names of the run: every view (the window, the panel editor, the routing file preview)
    // reads them here
    rove::NameBook names(settings);

    rove::FormMainWindow window(link, settings, names, messages);
    // the menus, toolbar keys and keys that lead to the other windows
    rove::WindowCommands commands(window, panel);
    QObject::connect(&window, &rove::FormMainWindow::exited, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    const int status = QApplication::exec();
    rove::EventLog::instance().flush();
    return status;
}

} // namespace

int main(int argc, char* argv[]) {
    return StartUp(argc, argv);
}
