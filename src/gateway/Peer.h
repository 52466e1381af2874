#pragma once
// The other end of a connection a server accepted, as every server logs it and checks it
// against the allow-list, and what each accepted descriptor needs before it is served.

#include <QHostAddress>
#include <QString>

namespace rove::gateway {

struct Peer {
    QHostAddress address;
    QString text; // "127.0.0.1:40000", "[::1]:40000"
};

// The peer of a connected descriptor; a null address when it has none.
Peer PeerOf(int descriptor);

// An accepted descriptor made ready to serve: non-blocking, each write sent at once, and closed
// by the kernel about 60 s after its other end is gone (TCP keepalive and a bound on
// unacknowledged data), which the server then sees as a disconnect.
void PrepareAccepted(int descriptor);

} // namespace rove::gateway
