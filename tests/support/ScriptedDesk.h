#pragma once
// A desktop played by a script over TCP, for the gateway's tests: it builds its command frames
// byte by byte from the frame layout and reads the status frames as the line carries them, with
// none of the gateway's or the link's code.

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>
#include <functional>

namespace rove::test {

// The longest wait for a connection, a frame or a close.
inline constexpr int kDeskWaitMs = 5000;

// A command frame as a desktop sends it: 31, the 192 crosspoint characters (bit 7, source in
// bits 0..5, bit 6 for a requested change), the panel address | 128, the write flag, 96 slots.
struct CommandBytes {
    QByteArray bytes = QByteArray(1, char(31)) + QByteArray(192, char(128)) +
                       QByteArray(2, char(128)) + QByteArray(96, char(128));
    CommandBytes& ask(int layer, int destination, int source) {
        bytes[1 + (layer - 1) * 64 + destination - 1] = char(192 + source - 1);
        return *this;
    }
    CommandBytes& lockToggle(int destination) {
        bytes[destination] = char(40);
        return *this;
    }
    CommandBytes& panel(int address, bool write) {
        bytes[193] = char(128 | address);
        bytes[194] = char(write ? 129 : 128);
        return *this;
    }
};

class Desk {
public:
    bool connectTo(quint16 port) {
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(kDeskWaitMs);
    }
    void send(const QByteArray& bytes) {
        socket.write(bytes);
        socket.flush();
        sentTotal += static_cast<quint64>(bytes.size());
    }
    // Bytes all desks of the test have sent.
    static inline quint64 sentTotal = 0;
    // The first status frame to arrive that `wanted` accepts (by default any), waiting at most
    // kDeskWaitMs; otherwise the last one that arrived, or none.
    QByteArray statusFrame(const std::function<bool(const QByteArray&)>& wanted = {}) {
        QByteArray last;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < kDeskWaitMs) {
            in += socket.readAll();
            while (in.size() >= 291) {
                const qsizetype at = in.indexOf(char(31));
                if (at < 0 || in.size() - at < 291) {
                    in = at < 0 ? QByteArray() : in.mid(at);
                    break;
                }
                last = in.mid(at, 291);
                in.remove(0, at + 291);
                if (!wanted || wanted(last))
                    return last;
            }
            QTest::qWait(5);
        }
        return last;
    }
    bool closedByServer() {
        for (int i = 0; i < kDeskWaitMs / 5 && socket.state() != QAbstractSocket::UnconnectedState;
             ++i)
            QTest::qWait(5);
        return socket.state() == QAbstractSocket::UnconnectedState;
    }

    QTcpSocket socket;
    QByteArray in;
};

// The source a status frame reports, as the operator counts it.
inline int Reported(const QByteArray& status, int layer, int destination) {
    return (static_cast<std::uint8_t>(status[1 + (layer - 1) * 64 + destination - 1]) & 63) + 1;
}

} // namespace rove::test
