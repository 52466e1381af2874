#pragma once
// The desks' connections on plain descriptors, watched through one epoll descriptor: a wakeup
// of the desks' thread then costs the same with one desk or 256. (With a socket object per desk
// the event loop polled every desk's socket at every wakeup: with 250 desks that poll was most
// of the desks' thread's time, and a desktop answers every status frame.) What a socket does
// not take at once waits in its own buffer, in order, and goes out when the socket can take it.

#include "gateway/Request.h"

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>
#include <unordered_map>

class QSocketNotifier;

namespace rove::gateway {

class DeskSockets final : public QObject {
    Q_OBJECT
public:
    explicit DeskSockets(QObject* parent = nullptr);
    ~DeskSockets() override;

    // Takes a connected descriptor for the client; false (the descriptor closed) when it cannot
    // be watched.
    bool add(ClientId client, int descriptor);
    // Closes the client's connection; what waited to be written is dropped.
    void remove(ClientId client);
    void removeAll();

    // Writes to the client's socket what it takes at once and keeps the rest for later.
    void write(ClientId client, const QByteArray& bytes);
    // Bytes written to the client and not yet taken by its socket.
    qint64 unsent(ClientId client) const;

    // Up to the given count of bytes read from a client; the client may be removed from it.
    std::function<void(ClientId client, const QByteArray& bytes)> onRead;
    // The client closed its connection or it failed; the socket is still there.
    std::function<void(ClientId client)> onClosed;
    // Bytes read at most per client and wakeup (the rest waits for the next).
    qint64 readChunk = 64 * 1024;

private:
    struct Socket {
        int descriptor = -1;
        QByteArray out;
        bool watchingOutput = false;
    };

    void dispatch();
    void readFrom(ClientId client);
    void flush(ClientId client);
    void watchOutput(ClientId client, Socket& socket, bool watch);

    int epoll_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unordered_map<ClientId, Socket> sockets_;
};

} // namespace rove::gateway
