#pragma once
// What every server of the gateway does at its door: it listens with room for many clients
// connecting at once (all of them after a restart), and takes each connection on or closes it
// at once (an address the allow-list does not name, the most clients reached). Listening,
// every connection taken on and every refusal are logged, under the server's name ("desk",
// "SW-P-08", "videohub video").

#include "gateway/AllowList.h"
#include "gateway/Request.h"

#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <optional>

namespace rove::gateway {

class DeskSockets;
class GatewaySession;

inline constexpr int kDefaultMaxClients = 256;

// Where a server listens, whom it serves and how much it holds for one client: every server's
// options start with these.
struct ServingOptions {
    QHostAddress listen{QHostAddress::LocalHost};
    quint16 port = 0; // 0: any free port (the tests)
    int maxClients = kDefaultMaxClients;
    AllowList allow;
    qint64 outputLimit = 1024 * 1024; // unread bytes after which a client is dropped
};

// The listening socket: each connection's descriptor goes to onConnection as it is accepted.
class DeskListener final : public QTcpServer {
public:
    using QTcpServer::QTcpServer;
    std::function<void(qintptr descriptor)> onConnection;

protected:
    void incomingConnection(qintptr descriptor) override { onConnection(descriptor); }
};

// Starts listening; false with the reason in error.
bool OpenDoor(QTcpServer& listener, const QString& name, const ServingOptions& options,
              QString* error);

// A connection a server took on.
struct Taken {
    ClientId id = 0;
    QString peer; // "127.0.0.1:40312"
};

// Takes on an accepted descriptor, the server having `clients` already: admitted by the
// allow-list and the most clients, made ready to serve, watched by the server's sockets, and
// known to the session under a new client number as a client of `protocol`. None when it is
// refused: then it is closed and the refusal logged.
std::optional<Taken> TakeConnection(int descriptor, const QString& name,
                                    const ServingOptions& options, int clients,
                                    DeskSockets& sockets, GatewaySession& session,
                                    const QString& protocol);

} // namespace rove::gateway
