#pragma once
// A benchmark client's loopback socket that takes each read's time from the kernel (the time
// its bytes reached the socket), so that the order in which one benchmark process gets round
// to hundreds of sockets does not count in what it measures. Times are of the system's
// real-time clock, in nanoseconds: for differences between clients only.

#include <QByteArray>
#include <QSocketNotifier>
#include <cstring>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace rove::bench {

// A socket connected to the port on 127.0.0.1 that takes the kernel's receive times, or -1.
inline int ConnectTimed(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads what waits (without blocking) and the time the kernel took it in (the time of reading
// when the kernel gives none). Returns what recvmsg returns.
inline ssize_t ReceiveTimed(int fd, char* buffer, std::size_t size, qint64* receivedNs) {
    char control[CMSG_SPACE(sizeof(timespec))];
    iovec part{buffer, size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(fd, &message, MSG_DONTWAIT);
    *receivedNs = 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); n > 0 && c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
            timespec t{};
            std::memcpy(&t, CMSG_DATA(c), sizeof t);
            *receivedNs = qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
        }
    }
    if (*receivedNs == 0) {
        timespec t{};
        ::clock_gettime(CLOCK_REALTIME, &t);
        *receivedNs = qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    return n;
}

// A loopback socket that hands on every read with the kernel's time of it.
class TimedSocket {
public:
    std::function<void(const char* data, qsizetype size, qint64 receivedNs)> onRead;

    TimedSocket() = default;
    TimedSocket(const TimedSocket&) = delete;
    TimedSocket& operator=(const TimedSocket&) = delete;
    ~TimedSocket() {
        notifier_.reset();
        if (fd_ >= 0)
            ::close(fd_);
    }

    bool connectTo(quint16 port) {
        fd_ = ConnectTimed(port);
        if (fd_ < 0)
            return false;
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { read(); });
        return true;
    }
    bool send(const QByteArray& bytes) {
        return ::send(fd_, bytes.constData(), static_cast<std::size_t>(bytes.size()),
                      MSG_DONTWAIT | MSG_NOSIGNAL) == bytes.size();
    }

private:
    void read() {
        char buffer[16384];
        qint64 receivedNs = 0;
        const ssize_t n = ReceiveTimed(fd_, buffer, sizeof buffer, &receivedNs);
        if (n <= 0) {
            if (n == 0)
                notifier_->setEnabled(false); // the gateway closed the connection
            return;
        }
        if (onRead)
            onRead(buffer, n, receivedNs);
    }

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace rove::bench
