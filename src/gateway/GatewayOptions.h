#pragma once
// The command line and settings of rove-vodev-gateway:
//   --config DIR       settings in DIR/rove-vodev/gateway.ini; otherwise the per-user file
//                      ($XDG_CONFIG_HOME/rove-vodev/gateway.ini) when there is one, else
//                      /etc/rove-vodev/gateway.ini
//   --port DEVICE      the router's device for this run; otherwise [Properties] CommPort and
//                      [Ports] Com<n> as the desktop reads them
//   --listen ADDRESS   the address the servers listen on, default 127.0.0.1
//   --allow CIDR       repeatable; connections from other addresses are closed at once
//   --desk-port N      the router's own frames for desktops, default 9291; 0 turns it off
//   --swp08-port N     SW-P-08 for control systems, default 8910; 0 turns it off
//   --videohub-port N  the Videohub protocol, one server per level on N (video), N+1 (audio
//                      ch 1), N+2 (audio ch 2 or data); default 9990, 0 turns them off
//   --max-clients N    connections served at once, default 256
//   --version, --help
// Every option but --config and --port has its key in section [Gateway] of the settings file
// (Listen, Allow as a comma list, DeskPort, Swp08Port, VideohubPort, MaxClients); the command
// line wins. Two keys have no option: VideohubLevels, the levels served in the Videohub
// protocol as a comma list (default 0,1,2), and VideohubName, the friendly name its clients
// show (default: the model name, which says the level). NamesFile names the file the names of
// the sources and destinations are kept in, in the desktop's keys, and clients' renames are
// written to (default: the settings file itself; a relative path is taken from the settings
// file's folder): a service cannot write its settings under /etc. An unknown
// option, an argument or a value that is not one ends the run with status 2.

#include "gateway/AllowList.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace rove {
class SettingsStore;
}

namespace rove::gateway {

inline constexpr int kGatewayUsageStatus = 2;
inline constexpr const char* kGatewaySection = "Gateway";

struct GatewayCommandLine {
    QString configFolder;
    QString port;
    std::optional<QString> listen;
    QStringList allow;
    std::optional<QString> deskPort;
    std::optional<QString> swp08Port;
    std::optional<QString> videohubPort;
    std::optional<QString> maxClients;
};

// Reads the arguments (the program name first). Returns the exit status when the command line
// ends the run: 0 after --help or --version, kGatewayUsageStatus after an error, with the text
// printed.
std::optional<int> ReadGatewayCommandLine(const QStringList& arguments,
                                          GatewayCommandLine& options);

// The settings file the command line chooses, or the default one.
QString GatewaySettingsPath(const GatewayCommandLine& options);

struct GatewayConfig {
    QHostAddress listen{QHostAddress::LocalHost};
    AllowList allow;
    quint16 deskPort = 9291;
    quint16 swp08Port = 8910;
    quint16 videohubPort = 9990; // video; +1 audio ch 1, +2 audio ch 2 or data
    QList<int> videohubLevels{0, 1, 2};
    QString videohubName; // empty: the model name
    QString namesFile;    // absolute; empty: the settings file
    int maxClients = 256;
};

// The configuration from the command line and, for what it leaves out, the settings. False
// with the reason in error for a value that is none (a listen address that is no address, a
// subnet that is none, a port outside 0..65535 (the Videohub base 0..65533), a level list with
// anything but 0, 1 and 2, at most clients outside 1..65536).
bool ResolveGatewayConfig(const GatewayCommandLine& options, const SettingsStore& settings,
                          GatewayConfig& config, QString* error);

// Makes --port DEVICE the device of the port number the settings choose.
void ApplyGatewayPortOption(const GatewayCommandLine& options, const SettingsStore& settings);

} // namespace rove::gateway
