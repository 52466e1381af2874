#pragma once
// A desk of the gateway benchmark on a plain loopback socket. It reads every status frame as it
// comes and takes each frame's time from the kernel (the time its bytes reached the socket), so
// that the order in which one benchmark process gets round to 250 sockets does not count in
// what it measures. Times are of the system's real-time clock, in nanoseconds: for differences
// between desks only.

#include "ScriptedDesk.h"
#include "TimedReceive.h"

#include <QByteArray>
#include <functional>

namespace rove::bench {

class TimedDesk {
public:
    // destination 1, layer 1 shows another source in a frame that reached the socket at
    // receivedNs
    std::function<void(int source, qint64 receivedNs)> onRoute;
    // Answers every status frame with an idle command frame, as a desktop does (it asks for
    // nothing: every crosspoint as it is, no code, the idle panel part).
    bool answers = true;

    TimedDesk() {
        socket_.onRead = [this](const char* data, qsizetype size, qint64 receivedNs) {
            read(data, size, receivedNs);
        };
    }

    // Connects to the gateway on 127.0.0.1 (waiting, as a desktop's line does).
    bool connectTo(quint16 port) { return socket_.connectTo(port); }

    qint64 frames() const { return frames_; }

    // Sends a command frame of its own (a request).
    bool send(const QByteArray& bytes) { return socket_.send(bytes); }

private:
    void read(const char* data, qsizetype n, qint64 receivedNs) {
        in_.append(data, n);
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
    TimedSocket socket_;
    QByteArray in_;
    qint64 frames_ = 0;
    int lastSource_ = -1;
};

} // namespace rove::bench
