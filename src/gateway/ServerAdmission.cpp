/*
 * Shared listen and admission steps for a server. ListenFor wraps QTcpServer::listen with its log
 * line or an error text. Admit checks a freshly accepted descriptor against the allow-list and the
 * client count before preparing it. A refused descriptor is closed here, so the caller must not
 * use it after nullopt.
 */
#include "gateway/ServerAdmission.h"

#include "gateway/GatewaySession.h"
#include "gateway/Peer.h"

#include <QTcpServer>
#include <unistd.h>

namespace rove::gateway {

bool ListenFor(QTcpServer& server, const QString& label, const QHostAddress& address, quint16 port,
               int maxClients, const AllowList& allow, QString* error) {
    if (server.listen(address, port)) {
        // serverPort() is logged rather than port, so a port of 0 shows the one actually bound.
        Record(QStringLiteral("%1 server listening on %2:%3 for at most %4 clients%5")
                   .arg(label, address.toString())
                   .arg(server.serverPort())
                   .arg(maxClients)
                   .arg(allow.isEmpty() ? QString()
                                        : QStringLiteral(", from ") +
                                              allow.texts().join(QStringLiteral(", "))));
        return true;
    }
    if (error)
        *error = QStringLiteral("%1 server cannot listen on %2:%3: %4")
                     .arg(label, address.toString())
                     .arg(port)
                     .arg(server.errorString());
    return false;
}

std::optional<QString> Admit(int descriptor, const QString& label, const AllowList& allow,
                             int clients, int maxClients) {
    const auto [address, peer] = PeerOf(descriptor);
    QString refusal;
    if (!allow.allows(address))
        refusal = QStringLiteral("not an allowed address");
    else if (clients >= maxClients)
        refusal = QStringLiteral("%1 clients connected already").arg(clients);
    if (!refusal.isEmpty()) {
        Record(QStringLiteral("%1 connection from %2 refused: %3").arg(label, peer, refusal));
        ::close(descriptor);
        return std::nullopt;
    }
    PrepareAccepted(descriptor);
    return peer;
}

} // namespace rove::gateway
