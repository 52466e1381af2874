#pragma once
// A Videohub client for the gateway's tests, written from the protocol's public description
// alone, with none of the gateway's code: it reads the text blocks as they come (a header line
// ending in ':', `index value` items, a blank line), keeps what they tell (labels, routes, locks
// in its own view, the device block) and answers nothing by itself. It may connect from any
// loopback address (bound before connecting) to show another client's view.

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpSocket>
#include <QTest>
#include <functional>

namespace rove::test {

// The longest wait for a connection, a block or a close.
inline constexpr int kVideohubWaitMs = 5000;

struct VideohubBlock {
    QByteArray header;       // "VIDEO OUTPUT ROUTING:" (ACK and NAK come as headers too)
    QList<QByteArray> lines; // the item lines, as sent
};

class VideohubClient {
public:
    // Connects from `from` (any loopback address) to the gateway's port on 127.0.0.1.
    bool connectTo(quint16 port, const QHostAddress& from = QHostAddress::LocalHost) {
        if (from != QHostAddress::LocalHost && !socket.bind(from)) {
            qWarning("cannot bind to %s: %s", qPrintable(from.toString()),
                     qPrintable(socket.errorString()));
            return false;
        }
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(kVideohubWaitMs);
    }
    void send(const QByteArray& text) {
        socket.write(text);
        socket.flush();
    }

    // Reads what has come; false once the connection is gone.
    bool poll() {
        if (socket.isOpen())
            in += socket.readAll();
        qsizetype end = 0;
        while ((end = in.indexOf('\n')) >= 0) {
            QByteArray line = in.left(end);
            in.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            take(line);
        }
        return socket.state() == QAbstractSocket::ConnectedState;
    }
    // Waits (bounded) until `done` holds, reading all the while.
    bool waitFor(const std::function<bool()>& done, int ms = kVideohubWaitMs) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            poll();
            if (done())
                return true;
            socket.waitForReadyRead(5);
            QTest::qWait(0);
        }
        poll();
        return done();
    }
    bool waitForPrelude() {
        return waitFor([this] { return preludeEnded; });
    }
    // The next ACK or NAK after those already taken: "ACK", "NAK", or empty when none came.
    QByteArray reply() {
        const qsizetype seen = replies;
        if (!waitFor([this, seen] { return answers.size() > seen; }))
            return {};
        return answers[replies++];
    }
    bool closedByServer() {
        waitFor([this] { return socket.state() == QAbstractSocket::UnconnectedState; });
        return socket.state() == QAbstractSocket::UnconnectedState;
    }

    // Every block as it came, in order.
    QList<VideohubBlock> blocks;
    bool preludeEnded = false;
    QMap<QByteArray, QByteArray> device; // "Model name" -> "Rove Vodev 64x64 (video)"
    QMap<int, QString> inputLabels, outputLabels;
    QMap<int, int> routes;
    QMap<int, char> locks;
    QList<QByteArray> answers; // "ACK" and "NAK" in order
    qsizetype replies = 0;

    QTcpSocket socket;
    QByteArray in;

private:
    void take(const QByteArray& line) {
        if (line.isEmpty()) {
            if (!open_)
                return;
            open_ = false;
            const VideohubBlock& b = blocks.last();
            if (b.header == "ACK" || b.header == "NAK")
                answers.append(b.header);
            if (b.header == "END PRELUDE:")
                preludeEnded = true;
            return;
        }
        if (!open_) {
            open_ = true;
            blocks.append({line, {}});
            return;
        }
        VideohubBlock& b = blocks.last();
        b.lines.append(line);
        const qsizetype space = line.indexOf(' ');
        const QByteArray head = line.left(space);
        const QByteArray rest = space < 0 ? QByteArray() : line.mid(space + 1);
        bool number = false;
        const int index = head.toInt(&number);
        if (b.header == "VIDEOHUB DEVICE:" || b.header == "PROTOCOL PREAMBLE:") {
            const qsizetype colon = line.indexOf(": ");
            if (colon > 0)
                device[line.left(colon)] = line.mid(colon + 2);
        } else if (!number) {
            return;
        } else if (b.header == "INPUT LABELS:") {
            inputLabels[index] = QString::fromUtf8(rest);
        } else if (b.header == "OUTPUT LABELS:") {
            outputLabels[index] = QString::fromUtf8(rest);
        } else if (b.header == "VIDEO OUTPUT ROUTING:") {
            routes[index] = rest.toInt();
        } else if (b.header == "VIDEO OUTPUT LOCKS:" && rest.size() == 1) {
            locks[index] = rest[0];
        }
    }

    bool open_ = false;
};

// The headers of the blocks in order, for comparing with the order the protocol gives.
inline QList<QByteArray> Headers(const QList<VideohubBlock>& blocks) {
    QList<QByteArray> headers;
    for (const VideohubBlock& b : blocks)
        headers.append(b.header);
    return headers;
}

} // namespace rove::test
