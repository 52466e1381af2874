#include "gateway/ServerDoor.h"

#include "gateway/GatewaySession.h"
#include "gateway/Peer.h"

#include <QTcpServer>
#include <algorithm>
#include <unistd.h>

namespace rove::gateway {

bool OpenDoor(QTcpServer& listener, const DoorOptions& door, QString* error) {
    // the queue of connections not yet taken holds them all, and each is taken, or refused,
    // as soon as it is seen
    listener.setListenBacklogSize(std::clamp(door.maxClients, 50, 4096));
    listener.setMaxPendingConnections(std::clamp(door.maxClients, 30, 4096));
    if (listener.listen(door.listen, door.port)) {
        Record(QStringLiteral("%1 server listening on %2:%3 for at most %4 clients%5")
                   .arg(door.name, door.listen.toString())
                   .arg(listener.serverPort())
                   .arg(door.maxClients)
                   .arg(!door.allow || door.allow->isEmpty()
                            ? QString()
                            : QStringLiteral(", from ") +
                                  door.allow->texts().join(QStringLiteral(", "))));
        return true;
    }
    if (error)
        *error = QStringLiteral("%1 server cannot listen on %2:%3: %4")
                     .arg(door.name, door.listen.toString())
                     .arg(door.port)
                     .arg(listener.errorString());
    return false;
}

std::optional<QString> Admit(int descriptor, const DoorOptions& door, int clients) {
    const auto [address, peer] = PeerOf(descriptor);
    QString refusal;
    if (door.allow && !door.allow->allows(address))
        refusal = QStringLiteral("not an allowed address");
    else if (clients >= door.maxClients)
        refusal = QStringLiteral("%1 clients connected already").arg(clients);
    if (!refusal.isEmpty()) {
        Record(QStringLiteral("%1 connection from %2 refused: %3").arg(door.name, peer, refusal));
        ::close(descriptor);
        return std::nullopt;
    }
    PrepareAccepted(descriptor);
    return peer;
}

} // namespace rove::gateway
