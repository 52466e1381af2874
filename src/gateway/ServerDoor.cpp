/*
 * Opens a server's listening socket and takes on each accepted descriptor. OpenDoor sizes the
 * kernel backlog and Qt's pending queue from the client limit before listening. A taken connection
 * passes through the allow-list and limit check and the socket options. It is then watched by the
 * server's DeskSockets under a new client number, and finally registered with the session.
 */
#include "gateway/ServerDoor.h"

#include "gateway/DeskSockets.h"
#include "gateway/GatewaySession.h"
#include "gateway/Peer.h"

#include <QTcpServer>
#include <algorithm>
#include <unistd.h>

namespace rove::gateway {

bool OpenDoor(QTcpServer& listener, const QString& name, const ServingOptions& options,
              QString* error) {
    // the queue of connections not yet taken holds them all, and each is taken, or refused,
    // as soon as it is seen
    listener.setListenBacklogSize(std::clamp(options.maxClients, 50, 4096));
    listener.setMaxPendingConnections(std::clamp(options.maxClients, 30, 4096));
    if (listener.listen(options.listen, options.port)) {
        Record(QStringLiteral("%1 server listening on %2:%3 for at most %4 clients%5")
                   .arg(name, options.listen.toString())
                   .arg(listener.serverPort())
                   .arg(options.maxClients)
                   .arg(options.allow.isEmpty()
                            ? QString()
                            : QStringLiteral(", from ") +
                                  options.allow.texts().join(QStringLiteral(", "))));
        return true;
    }
    if (error)
        *error = QStringLiteral("%1 server cannot listen on %2:%3: %4")
                     .arg(name, options.listen.toString())
                     .arg(options.port)
                     .arg(listener.errorString());
    return false;
}

std::optional<Taken> TakeConnection(int descriptor, const QString& name,
                                    const ServingOptions& options, int clients,
                                    DeskSockets& sockets, GatewaySession& session,
                                    const QString& protocol) {
    // not a structured binding: the lambda below captures the peer's text
    const Peer other = PeerOf(descriptor);
    const QString& peer = other.text;
    QString refusal;
    if (!options.allow.allows(other.address))
        refusal = QStringLiteral("not an allowed address");
    else if (clients >= options.maxClients)
        refusal = QStringLiteral("%1 clients connected already").arg(clients);
    if (!refusal.isEmpty()) {
        // The refusal line has the same form as Admit's, so every server logs refusals alike.
        Record(QStringLiteral("%1 connection from %2 refused: %3").arg(name, peer, refusal));
        ::close(descriptor);
        return std::nullopt;
    }
    PrepareAccepted(descriptor);
    const ClientId id = GatewaySession::NewClientId();
    // The session hears of the client only after the sockets watch it, so a client the sockets
    // refuse is never registered.
    if (!sockets.add(id, descriptor)) {
        Record(
            QStringLiteral("%1 connection from %2 refused: it cannot be watched").arg(name, peer));
        return std::nullopt;
    }
    // id, protocol and peer are captured by value, so the lambda holds its own copies of them
    // wherever it runs.
    ToSession(session,
              [id, protocol, peer](GatewaySession& s) { s.registerClient(id, protocol, peer); });
    Record(QStringLiteral("%1 client %2 connected from %3").arg(name).arg(id).arg(peer));
    return Taken{id, peer};
}

} // namespace rove::gateway
