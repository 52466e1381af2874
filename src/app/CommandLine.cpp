/*
 * Reads the rove-vodev command line with QCommandLineParser in one of two passes. When parsing
 * succeeds, help and version come first and return their exit status. In the pass before the
 * window system, unknown options that Qt's window system takes are let through, and only the other
 * unknown options are reported. The second pass also rejects positional arguments and is the only
 * pass that fills CommandLine, because a successful first pass returns early. SettingsFilePath and
 * ApplyPortOption then turn the two values into a settings path and a device override.
 */
#include "app/CommandLine.h"

#include "link/PortOverride.h"
#include "link/RouterLink.h"
#include "settings/CommandLineText.h"
#include "settings/SettingsStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

namespace rove {

namespace {

// Options that QGuiApplication and QApplication take for themselves.
bool IsWindowSystemOption(const QString& name) {
    // Built once; the names have no dashes, as unknownOptionNames gives them.
    static const QStringList names = {QStringLiteral("platform"),
                                      QStringLiteral("platformpluginpath"),
                                      QStringLiteral("platformtheme"),
                                      QStringLiteral("plugin"),
                                      QStringLiteral("qwindowgeometry"),
                                      QStringLiteral("qwindowicon"),
                                      QStringLiteral("qwindowtitle"),
                                      QStringLiteral("reverse"),
                                      QStringLiteral("session"),
                                      QStringLiteral("display"),
                                      QStringLiteral("geometry"),
                                      QStringLiteral("style"),
                                      QStringLiteral("stylesheet"),
                                      QStringLiteral("widgetcount"),
                                      QStringLiteral("qmljsdebugger"),
                                      QStringLiteral("nograb"),
                                      QStringLiteral("dograb"),
                                      QStringLiteral("title"),
                                      QStringLiteral("name"),
                                      QStringLiteral("visual")};
    return names.contains(name);
}

} // namespace

std::optional<int> ReadCommandLine(const QStringList& arguments, CommandLinePass pass,
                                   CommandLine& options) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Operates the 64 x 64 routing switcher."));
    // Makes "-platform" one long option instead of the letters p, l, a and so on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Use DEVICE for the chosen port in this run; the settings stay as they "
                       "are."),
        QStringLiteral("DEVICE"));
    const QCommandLineOption config(
        QStringLiteral("config"),
        QStringLiteral("Keep the settings in DIR/rove-vodev/settings.ini instead of the "
                       "per-user settings."),
        QStringLiteral("DIR"));
    parser.addOption(port);
    parser.addOption(config);

    // Unlike process(), parse does not exit, so help and version are handled only when parsing
    // succeeds.
    const bool parsed = parser.parse(arguments);
    if (parsed) {
        if (const auto status = HelpOrVersion(parser, help, version))
            return status;
    }

    QString error = parser.errorText();
    if (pass == CommandLinePass::BeforeWindowSystem) {
        // the window system's options and their values are read later
        QStringList unknown = parser.unknownOptionNames();
        // removeIf returns the count removed; what stays in unknown is not a window-system option.
        const bool someWindowSystem = unknown.removeIf(IsWindowSystemOption) > 0;
        // The first pass never fills options; their values come from the second pass.
        if (parsed || (someWindowSystem && unknown.isEmpty()))
            return std::nullopt;
        // The parser's text is replaced by the remaining unknown names: "--platform x --bogus"
        // gives "Unknown option 'bogus'.".
        if (someWindowSystem)
            error =
                QStringLiteral("Unknown option '%1'.").arg(unknown.join(QStringLiteral("', '")));
    } else if (parsed && !parser.positionalArguments().isEmpty()) {
        error =
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
    }
    if (!error.isEmpty()) {
        PrintUsageError(parser, error);
        return kUsageExitStatus;
    }
    // Both are empty when the option is absent.
    options.port = parser.value(port);
    options.configFolder = parser.value(config);
    return std::nullopt;
}

// Empty means the per-user default; a relative DIR is made absolute against the current folder.
QString SettingsFilePath(const CommandLine& options) {
    if (options.configFolder.isEmpty())
        return {};
    return QDir(options.configFolder).absoluteFilePath(QStringLiteral("rove-vodev/settings.ini"));
}

// Does nothing without --port; the device is set for the port number that the settings choose.
void ApplyPortOption(const CommandLine& options, const SettingsStore& settings) {
    if (!options.port.isEmpty())
        SetPortDeviceOverride(ChosenPortNumber(settings), options.port);
}

} // namespace rove
