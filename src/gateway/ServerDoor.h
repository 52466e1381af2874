#pragma once
// What every server of the gateway does at its door: it listens with room for many clients
// connecting at once (all of them after a restart), and takes each connection or closes it at
// once (an address the allow-list does not name, the most clients reached). Listening and
// every refusal are logged, under the server's name ("desk", "videohub video").

#include "gateway/AllowList.h"

#include <QHostAddress>
#include <QString>
#include <optional>

class QTcpServer;

namespace rove::gateway {

struct DoorOptions {
    QString name;
    QHostAddress listen;
    quint16 port = 0; // 0: any free port
    int maxClients = 0;
    const AllowList* allow = nullptr;
};

// Starts listening; false with the reason in error.
bool OpenDoor(QTcpServer& listener, const DoorOptions& door, QString* error);

// The peer ("127.0.0.1:40312") of an accepted descriptor that may be served, made ready to
// serve; none when it may not: then it is closed and the refusal logged.
std::optional<QString> Admit(int descriptor, const DoorOptions& door, int clients);

} // namespace rove::gateway
