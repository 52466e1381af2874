#pragma once
// The command line of rove-vodev:
//   --help, --version
//   --port DEVICE   this run uses DEVICE for the chosen port; the settings are not changed
//   --config DIR    the settings are DIR/rove-vodev/settings.ini instead of the per-user file
// An unknown option or an argument prints the usage to the standard error and ends the run with
// status 2.

#include <QString>
#include <QStringList>
#include <optional>

namespace rove {

class SettingsStore;

struct CommandLine {
    QString port;
    QString configFolder;
};

inline constexpr int kUsageExitStatus = 2;

// The arguments are read twice: before the application object exists, where options of the
// window system ("-platform offscreen") are let through so that --help, --version and a mistyped
// option need no display; and after, from the arguments the window system left. Returns the
// exit status when the command line ends the run (help, version, usage error).
enum class CommandLinePass { BeforeWindowSystem, AfterWindowSystem };
std::optional<int> ReadCommandLine(const QStringList& arguments, CommandLinePass pass,
                                   CommandLine& options);

// The settings file that the command line chooses, or an empty text for the per-user default.
QString SettingsFilePath(const CommandLine& options);

// Makes --port DEVICE the device of the port number the settings choose.
void ApplyPortOption(const CommandLine& options, const SettingsStore& settings);

} // namespace rove
