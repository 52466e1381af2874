#pragma once
// A desk of the gateway benchmark on a plain loopback socket. It reads every status frame as it
// comes and takes each frame's time from the kernel (the time its bytes reached the socket), so
// that the order in which one benchmark process gets round to 250 sockets does not count in
// what it measures. Times are of the system's real-time clock, in nanoseconds: for differences
// between desks only.

#include "ScriptedDesk.h"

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

class TimedDesk {
public:
    // destination 1, layer 1 shows another source in a frame that reached the socket at
    // receivedNs
    std::function<void(int source, qint64 receivedNs)> onRoute;
    // Answers every status frame with an idle command frame, as a desktop does (it asks for
    // nothing: every crosspoint as it is, no code, the idle panel part).
    bool answers = true;

    TimedDesk() = default;
    TimedDesk(const TimedDesk&) = delete;
    TimedDesk& operator=(const TimedDesk&) = delete;
    ~TimedDesk() {
        notifier_.reset();
        if (fd_ >= 0)
            ::close(fd_);
    }

    // Connects to the gateway on 127.0.0.1 (waiting, as a desktop's line does).
    bool connectTo(quint16 port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0)
            return false;
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return false;
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { read(); });
        return true;
    }

    qint64 frames() const { return frames_; }

    // Sends a command frame of its own (a request).
    bool send(const QByteArray& bytes) {
        return ::send(fd_, bytes.constData(), static_cast<std::size_t>(bytes.size()),
                      MSG_DONTWAIT | MSG_NOSIGNAL) == bytes.size();
    }

private:
    void read() {
        char buffer[8192];
        char control[CMSG_SPACE(sizeof(timespec))];
        iovec part{buffer, sizeof buffer};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(fd_, &message, MSG_DONTWAIT);
        if (n <= 0) {
            if (n == 0)
                notifier_->setEnabled(false); // the gateway closed the connection
            return;
        }
        qint64 receivedNs = 0;
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                timespec t{};
                std::memcpy(&t, CMSG_DATA(c), sizeof t);
                receivedNs = qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
            }
        }
        if (receivedNs == 0) { // no time from the kernel: the time of reading
            timespec t{};
            ::clock_gettime(CLOCK_REALTIME, &t);
            receivedNs = qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
        }
        in_.append(buffer, n);
        while (in_.size() >= 291) {
            const qsizetype at = in_.indexOf(char(31));
            if (at < 0) {
                in_.clear();
                return;
            }
            if (in_.size() - at < 291) {
                in_.remove(0, at);
                return;
            }
            ++frames_;
            if (answers)
                send(kIdleCommandFrame);
            const int source = rove::test::Reported(in_.mid(at, 291), 1, 1);
            if (source != lastSource_) {
                lastSource_ = source;
                if (onRoute)
                    onRoute(source, receivedNs);
            }
            in_.remove(0, at + 291);
        }
    }

    inline static const QByteArray kIdleCommandFrame = rove::test::CommandBytes().bytes;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QByteArray in_;
    qint64 frames_ = 0;
    int lastSource_ = -1;
};

} // namespace rove::bench
