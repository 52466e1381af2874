#pragma once
// The desks' connections on plain descriptors, watched through one epoll descriptor: a wakeup
// of the desks' thread then costs the same with one desk or 256. (With a socket object per desk
// the event loop polled every desk's socket at every wakeup: with 250 desks that poll was most
// of the desks' thread's time, and a desktop answers every status frame.) What a socket does
// not take at once waits in its own buffer, in order, and goes out when the socket can take it.

#include "gateway/Request.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QSocketNotifier;
struct epoll_event;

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

    // For the next ms milliseconds what the clients send waits in their sockets, and is then
    // read in one pass (a hold already running is kept). A desktop answers each status frame at
    // once: held for the moment after the frames went out, the answers of all desks are taken
    // in one wakeup instead of one for every few. A request among them still goes out in the
    // router's next command frame, a frame period away.
    void holdReads(int ms);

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
    void handle(const epoll_event* events, int count);
    void readFrom(ClientId client);
    void flush(ClientId client);
    void watchOutput(ClientId client, Socket& socket, bool watch);

    int epoll_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer hold_{this};        // a child, so that it moves to the sockets' thread with them
    std::vector<char> buffer_; // readChunk bytes, for every read
    std::unordered_map<ClientId, Socket> sockets_;
};

} // namespace rove::gateway
