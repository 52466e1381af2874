/*
 * Builds the gateway's configuration in two steps. ReadGatewayCommandLine parses the arguments
 * into GatewayCommandLine and leaves the optional fields unset for absent options.
 * ResolveGatewayConfig then fills GatewayConfig, taking each value from the command line when it
 * was given and from the settings' gateway section otherwise, and stops at the first invalid
 * value. GatewaySettingsPath picks the settings file to read. ApplyGatewayPortOption applies
 * --port only as an override for this run.
 */
#include "gateway/GatewayOptions.h"

#include "link/PortOverride.h"
#include "link/RouterLink.h"
#include "settings/CommandLineText.h"
#include "settings/SettingsStore.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace rove::gateway {

namespace {

constexpr int kMostClientsAllowed = 65536;

// Values are trimmed, so a setting of nothing but spaces counts as absent.
QString Setting(const SettingsStore& settings, const char* key) {
    return settings.read(QLatin1String(kGatewaySection), QLatin1String(key)).trimmed();
}

// Accepts only a whole number from lo to hi inclusive, and leaves value unchanged on failure. For
// example, "70000" with hi 65535 returns false and keeps the earlier port.
bool ReadNumber(const QString& text, int lo, int hi, int& value) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < lo || n > hi)
        return false;
    value = n;
    return true;
}

} // namespace

std::optional<int> ReadGatewayCommandLine(const QStringList& arguments,
                                          GatewayCommandLine& options) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Owns the router's line and serves the router to many desks over TCP."));
    // A single dash with a word, as in -desk-port, is read as the long option --desk-port, not as
    // a row of one-letter flags.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption config(
        QStringLiteral("config"),
        QStringLiteral("Read the settings from DIR/rove-vodev/gateway.ini instead of the "
                       "per-user or /etc/rove-vodev/ file."),
        QStringLiteral("DIR"));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Use DEVICE (a serial device or tcp://HOST:PORT) for the router in this "
                       "run; the settings stay as they are."),
        QStringLiteral("DEVICE"));
    const QCommandLineOption listen(
        QStringLiteral("listen"),
        QStringLiteral("Listen on ADDRESS (default 127.0.0.1; 0.0.0.0 or :: for every "
                       "address)."),
        QStringLiteral("ADDRESS"));
    const QCommandLineOption allow(
        QStringLiteral("allow"),
        QStringLiteral("Accept connections only from the subnet CIDR (repeatable); others are "
                       "closed at once and logged."),
        QStringLiteral("CIDR"));
    const QCommandLineOption deskPort(
        QStringLiteral("desk-port"),
        QStringLiteral("Serve the router's own frames to desktops on port N (default 9291; 0 "
                       "turns it off)."),
        QStringLiteral("N"));
    const QCommandLineOption swp08Port(
        QStringLiteral("swp08-port"),
        QStringLiteral("Serve SW-P-08 to control systems on port N (default 8910; 0 turns it "
                       "off)."),
        QStringLiteral("N"));
    const QCommandLineOption videohubPort(
        QStringLiteral("videohub-port"),
        QStringLiteral("Serve the Videohub protocol on ports N (video), N+1 (audio ch 1) and "
                       "N+2 (audio ch 2 or data) (default 9990; 0 turns them off)."),
        QStringLiteral("N"));
    const QCommandLineOption maxClients(
        QStringLiteral("max-clients"),
        QStringLiteral("Serve at most N clients at once (default 256); more are refused."),
        QStringLiteral("N"));
    for (const QCommandLineOption& option :
         {config, port, listen, allow, deskPort, swp08Port, videohubPort, maxClients})
        parser.addOption(option);

    const bool parsed = parser.parse(arguments);
    if (parsed) {
        // A status from HelpOrVersion is returned at once, before any positional argument is
        // looked at.
        if (const auto status = HelpOrVersion(parser, help, version))
            return status;
    }
    // A parse failure keeps the parser's own error. Positional arguments are checked only after a
    // successful parse, and only the first one is named.
    QString error = parser.errorText();
    if (parsed && !parser.positionalArguments().isEmpty())
        error =
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
    if (!error.isEmpty()) {
        PrintUsageError(parser, error);
        return kGatewayUsageStatus;
    }
    options.configFolder = parser.value(config);
    options.port = parser.value(port);
    // These optionals stay unset when an option is absent. ResolveGatewayConfig can then tell "not
    // given", which falls back to the settings, from "given".
    if (parser.isSet(listen))
        options.listen = parser.value(listen);
    // An empty list means no --allow was given. Then the settings' comma-separated Allow is used
    // instead, and the two sources are never merged.
    options.allow = parser.values(allow);
    if (parser.isSet(deskPort))
        options.deskPort = parser.value(deskPort);
    if (parser.isSet(swp08Port))
        options.swp08Port = parser.value(swp08Port);
    if (parser.isSet(videohubPort))
        options.videohubPort = parser.value(videohubPort);
    if (parser.isSet(maxClients))
        options.maxClients = parser.value(maxClients);
    return std::nullopt;
}

QString GatewaySettingsPath(const GatewayCommandLine& options) {
    // An explicit folder always wins, and its path is returned whether or not the file exists.
    if (!options.configFolder.isEmpty())
        return QDir(options.configFolder)
            .absoluteFilePath(QStringLiteral("rove-vodev/gateway.ini"));
    const QString perUser =
        QFileInfo(SettingsStore::DefaultFilePath()).absolutePath() + QStringLiteral("/gateway.ini");
    const QString system = QStringLiteral("/etc/rove-vodev/gateway.ini");
    // The system file is chosen only when the per-user file is missing and the system file exists.
    // Otherwise the per-user path is returned, even if that file does not exist.
    if (!QFileInfo::exists(perUser) && QFileInfo::exists(system))
        return system;
    return perUser;
}

bool ResolveGatewayConfig(const GatewayCommandLine& options, const SettingsStore& settings,
                          GatewayConfig& config, QString* error) {
    const auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QString listen = options.listen.value_or(Setting(settings, "Listen"));
    // An empty result leaves config.listen as the caller set it.
    if (!listen.isEmpty()) {
        config.listen = QHostAddress(listen);
        if (config.listen.isNull())
            return fail(QStringLiteral("'%1' is not an address to listen on").arg(listen));
    }
    QStringList allow = options.allow;
    if (allow.isEmpty())
        allow = Setting(settings, "Allow").split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The first bad entry fails the whole call. Subnets added before it stay in config.allow.
    for (const QString& cidr : allow)
        if (!config.allow.add(cidr))
            return fail(QStringLiteral("'%1' is not a subnet (as 192.168.1.0/24)").arg(cidr));
    // readPort returns fail's false, so the chain of || below stops at the first bad port. An
    // empty text leaves that port's default in place.
    const auto readPort = [&](const std::optional<QString>& option, const char* key, int highest,
                              quint16& value) {
        const QString text = option.value_or(Setting(settings, key));
        if (text.isEmpty())
            return true;
        int port = 0;
        if (!ReadNumber(text, 0, highest, port))
            return fail(QStringLiteral("'%1' is not a port number (0..%2)").arg(text).arg(highest));
        value = static_cast<quint16>(port);
        return true;
    };
    if (!readPort(options.deskPort, "DeskPort", 65535, config.deskPort) ||
        !readPort(options.swp08Port, "Swp08Port", 65535, config.swp08Port) ||
        !readPort(options.videohubPort, "VideohubPort", 65533, config.videohubPort))
        return false;
    const QString levels = Setting(settings, "VideohubLevels");
    if (!levels.isEmpty()) {
        // Listed levels replace the defaults completely. Duplicates are kept once, in first-seen
        // order: "2, 0, 2" gives [2, 0].
        config.videohubLevels.clear();
        for (const QString& item : levels.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            int level = 0;
            if (!ReadNumber(item, 0, 2, level))
                return fail(QStringLiteral("'%1' is not a list of levels (0, 1, 2)").arg(levels));
            if (!config.videohubLevels.contains(level))
                config.videohubLevels.append(level);
        }
    }
    config.videohubName = Setting(settings, "VideohubName");
    const QString names = Setting(settings, "NamesFile");
    if (!names.isEmpty())
        config.namesFile = QFileInfo(settings.filePath()).absoluteDir().absoluteFilePath(names);
    const QString most = options.maxClients.value_or(Setting(settings, "MaxClients"));
    // The range is 1..65536, so zero clients is rejected, and an empty value keeps
    // config.maxClients as it was.
    if (!most.isEmpty() && !ReadNumber(most, 1, kMostClientsAllowed, config.maxClients))
        return fail(QStringLiteral("'%1' is not a number of clients (1..%2)")
                        .arg(most)
                        .arg(kMostClientsAllowed));
    return true;
}

void ApplyGatewayPortOption(const GatewayCommandLine& options, const SettingsStore& settings) {
    // An empty port means no override. Otherwise the device is set for the port number that the
    // settings choose, and the stored settings are left unchanged.
    if (!options.port.isEmpty())
        SetPortDeviceOverride(ChosenPortNumber(settings), options.port);
}

} // namespace rove::gateway
