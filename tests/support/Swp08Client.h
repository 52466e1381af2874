#pragma once
// An SW-P-08 client for the gateway's tests, written from the protocol's public description
// alone: DLE STX, the message, its byte count and checksum, DLE ETX, every 10h of message,
// count and checksum doubled; ACK (10 06) and NAK (10 15) between frames. It acknowledges every
// well-packaged frame it reads (unless told not to), as a control system does, and keeps the
// messages in order. None of the gateway's code.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>
#include <cstdint>
#include <functional>
#include <vector>

namespace rove::test {

// The longest wait for an answer of the gateway.
inline constexpr int kSwp08WaitMs = 5000;

inline QByteArray Swp08Frame(const QByteArray& message) {
    QByteArray body = message;
    body += char(message.size());
    int sum = 0;
    for (const char c : body)
        sum += static_cast<std::uint8_t>(c);
    body += char((256 - sum % 256) % 256);
    QByteArray frame("\x10\x02", 2);
    for (const char c : body) {
        frame += c;
        if (c == '\x10')
            frame += c;
    }
    return frame + QByteArray("\x10\x03", 2);
}

inline QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values)
        out += char(v);
    return out;
}

inline int ByteAt(const QByteArray& m, int i) {
    return i < m.size() ? static_cast<std::uint8_t>(m[i]) : -1;
}

enum class Swp08Event { Ack, Nak, Frame, Bad };

// Takes the whole ACKs, NAKs and frames from the front of `in`, in order; an unfinished frame
// stays for the next bytes. A frame's message goes to `seen` without its count and checksum.
template <typename Seen> void ReadSwp08(QByteArray& in, const Seen& seen) {
    qsizetype i = 0;
    while (i + 1 < in.size()) {
        if (in[i] != '\x10') {
            ++i;
            continue;
        }
        const char next = in[i + 1];
        if (next == '\x06' || next == '\x15') {
            seen(next == '\x06' ? Swp08Event::Ack : Swp08Event::Nak, QByteArray());
            i += 2;
            continue;
        }
        if (next != '\x02') {
            ++i;
            continue;
        }
        // a frame: undouble until 10 03
        QByteArray body;
        qsizetype j = i + 2;
        bool complete = false, broken = false, more = false;
        while (true) {
            if (j + 1 >= in.size()) {
                more = true; // the rest comes later
                break;
            }
            if (in[j] != '\x10') {
                body += in[j++];
            } else if (in[j + 1] == '\x10') {
                body += '\x10';
                j += 2;
            } else {
                complete = in[j + 1] == '\x03';
                broken = !complete;
                j += complete ? 2 : 0; // a broken frame: read on from its stray 10h
                break;
            }
        }
        if (more)
            break;
        if (broken) {
            seen(Swp08Event::Bad, QByteArray());
            i = j + 1;
            continue;
        }
        i = j;
        int sum = 0;
        for (const char c : body)
            sum += static_cast<std::uint8_t>(c);
        if (body.size() < 3 || sum % 256 != 0 ||
            static_cast<std::uint8_t>(body[body.size() - 2]) != body.size() - 2)
            seen(Swp08Event::Bad, QByteArray());
        else
            seen(Swp08Event::Frame, body.left(body.size() - 2));
    }
    in.remove(0, i);
}

class Swp08Client {
public:
    bool connectTo(quint16 port, const QHostAddress& from = {}) {
        if (!from.isNull())
            socket.bind(from);
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(kSwp08WaitMs);
    }
    void sendRaw(const QByteArray& bytes) {
        socket.write(bytes);
        socket.flush();
    }
    void send(const QByteArray& message) { sendRaw(Swp08Frame(message)); }

    // Reads what has arrived: frames acknowledged and kept, ACKs and NAKs counted.
    void poll() {
        in += socket.readAll();
        ReadSwp08(in, [this](Swp08Event e, const QByteArray& message) {
            switch (e) {
            case Swp08Event::Ack:
                ++acks;
                break;
            case Swp08Event::Nak:
                ++naks;
                break;
            case Swp08Event::Bad:
                ++badFrames;
                break;
            case Swp08Event::Frame:
                frames.push_back(message);
                if (acknowledge)
                    sendRaw(QByteArray("\x10\x06", 2));
                break;
            }
        });
    }

    // Takes the first message that `wanted` accepts, waiting at most waitMs; empty when none
    // came. The messages before it stay.
    QByteArray waitFor(const std::function<bool(const QByteArray&)>& wanted,
                       int waitMs = kSwp08WaitMs) {
        QElapsedTimer t;
        t.start();
        do {
            poll();
            for (auto it = frames.begin(); it != frames.end(); ++it)
                if (wanted(*it)) {
                    const QByteArray m = *it;
                    frames.erase(it);
                    return m;
                }
            QTest::qWait(2);
        } while (t.elapsed() < waitMs);
        return {};
    }
    QByteArray waitForCode(int code, int waitMs = kSwp08WaitMs) {
        return waitFor([code](const QByteArray& m) { return ByteAt(m, 0) == code; }, waitMs);
    }
    // Sends a message and waits for its ACK.
    bool ask(const QByteArray& message) {
        const quint64 before = acks;
        send(message);
        QElapsedTimer t;
        t.start();
        while (acks == before && t.elapsed() < kSwp08WaitMs) {
            QTest::qWait(1);
            poll();
        }
        return acks > before;
    }

    QTcpSocket socket;
    QByteArray in;
    std::vector<QByteArray> frames;
    quint64 acks = 0, naks = 0, badFrames = 0;
    bool acknowledge = true;
};

} // namespace rove::test
