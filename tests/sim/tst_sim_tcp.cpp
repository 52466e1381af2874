// The router simulator behind a serial device server: its line on a TCP port, reached with a
// plain QTcpSocket from the application's side. Nothing of the application is used.

#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

namespace {

// Tests the router simulator's TCP mode by starting it as a process with --tcp, reading the
// address it prints, and connecting a plain socket to that address. TcpSim holds the process, the
// client socket and a receive buffer. Its readyRead handler cuts the byte stream into frames and,
// once route is set, answers each frame with a command frame. Tests send text commands to the
// simulator's standard input and read one reply line for each. start must run before connectTo and
// command, because the address comes from the process's first output line.
constexpr char kMarker = 31;
// One frame on the wire: the marker and 290 characters.
constexpr int kFrame = 291;

// The simulator with --tcp and one client connection that cuts the status frames and, when
// asked, answers each with a command frame that routes 'route' to destination 1 on layer 1.
class TcpSim {
public:
    TcpSim() {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { receive(); });
    }
    TcpSim(const TcpSim&) = delete;
    TcpSim& operator=(const TcpSim&) = delete;
    // A running simulator is killed, with up to 2 s to exit, so it does not outlive the test.
    ~TcpSim() {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(2000);
        }
    }

    bool start(const QStringList& args) {
        proc.setProgram(QStringLiteral(ROVE_SIM_PATH));
        proc.setArguments(args);
        proc.start();
        if (!proc.waitForStarted(3000) ||
            !QTest::qWaitFor([this] { return proc.canReadLine(); }, 3000))
            return false;
        address = QString::fromUtf8(proc.readLine()).trimmed();
        return true;
    }
    bool connectTo(QTcpSocket& client) const {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^tcp://([0-9.]+):(\\d+)$")).match(address);
        if (!m.hasMatch())
            return false;
        client.connectToHost(m.captured(1), quint16(m.captured(2).toUInt()));
        return client.waitForConnected(3000);
    }
    // Replies are paired with commands only by order, so a late answer to an earlier command would
    // be taken as this one's. Gives "(no answer)" after 2 s.
    QString command(const QString& line) {
        proc.write((line + '\n').toUtf8());
        if (!QTest::qWaitFor([this] { return proc.canReadLine(); }, 2000))
            return QStringLiteral("(no answer)");
        return QString::fromUtf8(proc.readLine()).trimmed();
    }

    QProcess proc;
    QString address;
    QTcpSocket socket;
    QByteArray rx;
    QList<QByteArray> frames;
    int route = -1; // source to request for destination 1 on layer 1, -1: no answers

private:
    // A buffer with no marker is thrown away whole, because bytes before a marker belong to no
    // frame. Otherwise everything before the marker is dropped, and the loop waits until 291 bytes
    // have gathered.
    void receive() {
        rx += socket.readAll();
        for (;;) {
            const qsizetype marker = rx.indexOf(kMarker);
            if (marker < 0) {
                rx.clear();
                return;
            }
            rx.remove(0, marker);
            if (rx.size() < kFrame)
                return;
            const QByteArray frame = rx.left(kFrame);
            rx.remove(0, kFrame);
            frames.append(frame);
            if (route < 0)
                continue;
            // Builds the answer frame: the marker, then characters 1 to 192 keeping the status
            // frame's low six bits with bit 7 set, then character 1 set to route|192 (5 gives
            // 197), 255 at 193, and 128 everywhere else.
            QByteArray command(kFrame, char(128));
            command[0] = kMarker;
            for (int i = 1; i <= 192; ++i)
                command[i] = char((quint8(frame[i]) & 63) | 128);
            command[1] = char(route | 192);
            command[193] = char(255);
            socket.write(command);
        }
    }
};

} // namespace

class TestSimTcp : public QObject {
    Q_OBJECT
private slots:
    void servesTheLineOnATcpPort();
    void hangupDropsTheConnectionAndANewOneIsServed();
    void aSecondConnectionTakesTheLineOver();
    void badTcpOptions_data();
    void badTcpOptions();
};

void TestSimTcp::servesTheLineOnATcpPort() {
    TcpSim sim;
    QVERIFY(sim.start({"--tcp", "0"}));
    QVERIFY2(sim.connectTo(sim.socket), qPrintable(sim.address));
    // status frames at the line rate: about 12 a second, each a marker and 290 characters with
    // bit 7 set
    QVERIFY(QTest::qWaitFor([&] { return sim.frames.size() >= 12; }, 3000));
    for (const QByteArray& frame : sim.frames) {
        QCOMPARE(frame.size(), kFrame);
        for (int i = 1; i < kFrame; ++i)
            QVERIFY(quint8(frame[i]) & 128);
    }
    // command frames over the same connection route, and are counted from "reset" on
    QCOMPARE(sim.command("reset"), QStringLiteral("ok statistics restarted"));
    // Set after "reset", so every counted status frame gets an answer; with 5 the simulator is
    // expected to report layer1 6.
    sim.route = 5;
    QTRY_COMPARE_WITH_TIMEOUT(sim.command("status 1"),
                              QStringLiteral("ok dest 1 layer1 6 layer2 1 layer3 1 unlocked"),
                              3000);
    // Gives time for more frames to be answered. Sent must be between 6 and 40, and answered may
    // trail sent by at most two.
    QTest::qWait(500);
    const QString stats = sim.command("stats");
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("sent=(\\d+) answered=(\\d+)")).match(stats);
    QVERIFY2(m.hasMatch(), qPrintable(stats));
    QVERIFY2(m.captured(1).toInt() >= 6 && m.captured(1).toInt() < 40, qPrintable(stats));
    QVERIFY2(m.captured(2).toInt() >= m.captured(1).toInt() - 2, qPrintable(stats));
}

void TestSimTcp::hangupDropsTheConnectionAndANewOneIsServed() {
    TcpSim sim;
    QVERIFY(sim.start({"--tcp", "0"}));
    // Hanging up with no client is refused, with an error reply.
    QCOMPARE(sim.command("hangup"), QStringLiteral("err no connection to hang up"));
    QVERIFY(sim.connectTo(sim.socket));
    QVERIFY(QTest::qWaitFor([&] { return !sim.frames.isEmpty(); }, 2000));
    QCOMPARE(sim.command("hangup"), QStringLiteral("ok hung up"));
    QTRY_COMPARE_WITH_TIMEOUT(sim.socket.state(), QAbstractSocket::UnconnectedState, 2000);

    QTcpSocket again;
    QVERIFY(sim.connectTo(again));
    QVERIFY(QTest::qWaitFor([&] { return again.bytesAvailable() >= kFrame; }, 2000));
}

void TestSimTcp::aSecondConnectionTakesTheLineOver() {
    TcpSim sim;
    QVERIFY(sim.start({"--tcp", "0"}));
    QVERIFY(sim.connectTo(sim.socket));
    QVERIFY(QTest::qWaitFor([&] { return !sim.frames.isEmpty(); }, 2000));
    QTcpSocket second;
    QVERIFY(sim.connectTo(second));
    // The first client is dropped once a second one connects.
    QTRY_COMPARE_WITH_TIMEOUT(sim.socket.state(), QAbstractSocket::UnconnectedState, 2000);
    QVERIFY(QTest::qWaitFor([&] { return second.bytesAvailable() >= kFrame; }, 2000));
}

void TestSimTcp::badTcpOptions_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    // Expected exit status is 2 for the first three rows and 1 for a host name.
    QTest::newRow("port out of range") << QStringList{"--tcp", "70000"} << 2;
    QTest::newRow("not a number") << QStringList{"--tcp", "x"} << 2;
    QTest::newRow("with --link") << QStringList{"--tcp", "0", "--link", "/tmp/x"} << 2;
    QTest::newRow("a host name") << QStringList{"--tcp", "0", "--tcp-host", "localhost"} << 1;
}

void TestSimTcp::badTcpOptions() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QProcess proc;
    // Each bad option set must end the process within 3 s, print nothing (so no address) on
    // stdout, and write a message on stderr.
    proc.start(QStringLiteral(ROVE_SIM_PATH), args);
    QVERIFY(proc.waitForFinished(3000));
    QCOMPARE(proc.exitCode(), status);
    QVERIFY(proc.readAllStandardOutput().isEmpty());
    QVERIFY(!proc.readAllStandardError().isEmpty());
}

QTEST_GUILESS_MAIN(TestSimTcp)
#include "tst_sim_tcp.moc"
