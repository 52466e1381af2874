#pragma once
// What every server of the gateway does with its listening socket and each connection it
// accepts: listening with its log line, and the allow-list and the most clients checked for a
// new connection, a refusal logged and closed at once.

#include "gateway/AllowList.h"

#include <QHostAddress>
#include <QString>
#include <optional>

class QTcpServer;

namespace rove::gateway {

// Listens and logs "<label> server listening on ADDRESS:PORT for at most N clients[, from
// ...]"; false with the reason in error.
bool ListenFor(QTcpServer& server, const QString& label, const QHostAddress& address, quint16 port,
               int maxClients, const AllowList& allow, QString* error);

// The peer ("127.0.0.1:40312") of an accepted descriptor the server takes, made ready to serve;
// none when it is refused ("<label> connection from PEER refused: why"), its descriptor closed.
std::optional<QString> Admit(int descriptor, const QString& label, const AllowList& allow,
                             int clients, int maxClients);

} // namespace rove::gateway
