// rove-vodev-gateway as it runs with its Videohub servers: the router simulator on a
// pseudo-terminal, the gateway on its line, and clients of the three levels played by the
// reference client, beside a desktop played by a script. A client's whole session (prelude,
// routes on every level, a rename, a ping), the same by a client that only waits for the end
// of the prelude, lock views from two addresses, the bounds on a client's input and output,
// and the device's names and unique IDs across a restart.

#include "RunningGateway.h"
#include "ScriptedDesk.h"
#include "SilentClient.h"
#include "SimulatorProcess.h"
#include "VideohubClient.h"
#include "settings/SettingsStore.h"

#include <QTcpServer>
#include <QTest>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace rove;
using namespace rove::test;

namespace {

const QList<QByteArray> kPrelude{
    "PROTOCOL PREAMBLE:",  "VIDEOHUB DEVICE:",      "INPUT LABELS:",  "OUTPUT LABELS:",
    "VIDEO OUTPUT LOCKS:", "VIDEO OUTPUT ROUTING:", "CONFIGURATION:", "END PRELUDE:"};

// A base port with the two after it free too.
quint16 FreeBase() {
    for (int i = 0; i < 50; ++i) {
        const quint16 base = FreePort();
        QTcpServer one, two;
        if (base < 65000 && one.listen(QHostAddress::LocalHost, quint16(base + 1)) &&
            two.listen(QHostAddress::LocalHost, quint16(base + 2)))
            return base;
    }
    return 0;
}

struct Videohubs {
    SimulatorProcess sim;
    RunningGateway gateway;
    quint16 base = FreeBase();

    bool start(const QStringList& more = {}) {
        return sim.start() && gateway.start(QStringList{"--port", sim.device(), "--videohub-port",
                                                        QString::number(base)} +
                                            more);
    }
    // A client of the level once it shows the router (the gateway may be settling still).
    bool join(VideohubClient& client, int level,
              const QHostAddress& from = QHostAddress::LocalHost) {
        // once the gateway listens (a probe from 127.0.0.1), the client from its own address
        for (int i = 0; i < 100; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, quint16(base + level));
            if (probe.waitForConnected(kVideohubWaitMs))
                break;
            QTest::qWait(50);
        }
        if (!client.connectTo(quint16(base + level), from))
            return false;
        return client.waitFor([&] { return client.preludeEnded && client.routes.size() == 64; },
                              kRouterWaitMs);
    }
    // The gateway's log so far, once it holds the text (it is written in batches).
    QString log(const QString& text) {
        [[maybe_unused]] const bool seen = QTest::qWaitFor(
            [&] {
                log_ += QString::fromLocal8Bit(gateway.process.readAllStandardError());
                return log_.contains(text);
            },
            kVideohubWaitMs);
        return log_;
    }
    QString log_;
};

// The blocks of the last prelude, from its preamble to its end.
QList<VideohubBlock> LastPrelude(const VideohubClient& client) {
    const qsizetype from = Headers(client.blocks).lastIndexOf("PROTOCOL PREAMBLE:");
    const qsizetype to = Headers(client.blocks).lastIndexOf("END PRELUDE:");
    return from < 0 || to < from ? QList<VideohubBlock>() : client.blocks.mid(from, to - from + 1);
}

QString Status(Videohubs& v, int destination) {
    return v.sim.command(QStringLiteral("status %1").arg(destination));
}

} // namespace

class VideohubEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void theReferenceClientsSession();
    void aClientThatOnlyWaitsForTheEndOfThePrelude();
    void lockViewsFromTwoAddresses();
    void aClientThatNeverReadsIsDropped();
    void garbageIsAnsweredAndTooLongALineEndsTheConnection();
    void namesLevelsAndUniqueIdsAcrossARestart();
    void aLevelThatCannotListenEndsTheGateway();
};

void VideohubEndToEndTest::theReferenceClientsSession() {
    Videohubs v;
    QVERIFY(v.base != 0);
    QVERIFY2(v.start(), qPrintable(v.sim.errorText()));
    std::array<VideohubClient, 3> first, second;
    for (int level = 0; level < 3; ++level)
        QVERIFY(v.join(first[level], level) && v.join(second[level], level));
    Desk desk;
    QVERIFY(v.gateway.connect(desk));

    // the prelude in the protocol's order, 64 of each
    for (const VideohubClient& c : first) {
        const QList<VideohubBlock> prelude = LastPrelude(c);
        QCOMPARE(Headers(prelude), kPrelude);
        for (int b = 2; b <= 5; ++b)
            QCOMPARE(prelude[b].lines.size(), 64);
        QCOMPARE(prelude[1].lines.size(), 9);
        QCOMPARE(prelude[0].lines, QList<QByteArray>{"Version: 2.8"});
        QCOMPARE(prelude[6].lines, QList<QByteArray>{"Take Mode: false"});
    }
    QCOMPARE(first[0].device.value("Model name"), QByteArray("Rove Vodev 64x64 (video)"));
    QCOMPARE(first[1].device.value("Model name"), QByteArray("Rove Vodev 64x64 (audio 1)"));
    QCOMPARE(first[2].device.value("Model name"), QByteArray("Rove Vodev 64x64 (audio 2)"));

    // a route on each level, seen by the level's other client and by the desktop
    for (int level = 0; level < 3; ++level) {
        const int output = 9 + level, input = 5 + level;
        first[level].send(QByteArray("VIDEO OUTPUT ROUTING:\n") + QByteArray::number(output) + ' ' +
                          QByteArray::number(input) + "\n\n");
        QCOMPARE(first[level].reply(), QByteArray("ACK"));
        VideohubClient& other = second[level];
        QVERIFY(other.waitFor([&] { return other.routes.value(output) == input; }));
        const auto shows = [&](const QByteArray& f) {
            return Reported(f, level + 1, output + 1) == input + 1;
        };
        QVERIFY(shows(desk.statusFrame(shows)));
        // the other levels' clients keep their routes
        QCOMPARE(second[(level + 1) % 3].routes.value(output), 0);
    }
    QCOMPARE(Status(v, 10), QStringLiteral("ok dest 10 layer1 6 layer2 1 layer3 1 unlocked"));
    QCOMPARE(Status(v, 12), QStringLiteral("ok dest 12 layer1 1 layer2 1 layer3 8 unlocked"));

    // a rename on the audio 2 level reaches every level
    first[2].send("OUTPUT LABELS:\r\n0 Studio B left\r\n\r\n");
    QCOMPARE(first[2].reply(), QByteArray("ACK"));
    for (VideohubClient& c : second)
        QVERIFY(c.waitFor([&] { return c.outputLabels.value(0) == "Studio B left"; }));

    first[1].send("PING:\r\n\r\n");
    QCOMPARE(first[1].reply(), QByteArray("ACK"));
    const QString log = v.log(QStringLiteral("renamed destination 1 from"));
    QVERIFY2(log.contains(QStringLiteral("renamed destination 1 from")), qPrintable(log));
}

void VideohubEndToEndTest::aClientThatOnlyWaitsForTheEndOfThePrelude() {
    Videohubs v;
    QVERIFY2(v.start(), qPrintable(v.sim.errorText()));
    VideohubClient watcher;
    QVERIFY(v.join(watcher, 0)); // the router is heard
    QTcpSocket minimal;
    minimal.connectToHost(QHostAddress::LocalHost, v.base);
    QVERIFY(minimal.waitForConnected(kVideohubWaitMs));
    QByteArray in;
    QVERIFY(QTest::qWaitFor(
        [&] {
            in += minimal.readAll();
            return in.contains("END PRELUDE:\n");
        },
        kVideohubWaitMs));
    minimal.write("VIDEO OUTPUT ROUTING:\n20 7\n21 8\n\n");
    QVERIFY(QTest::qWaitFor(
        [&] {
            in += minimal.readAll();
            return in.contains("ACK\n\n");
        },
        kVideohubWaitMs));
    QVERIFY(watcher.waitFor([&] { return watcher.routes[20] == 7 && watcher.routes[21] == 8; }));
    QCOMPARE(Status(v, 21), QStringLiteral("ok dest 21 layer1 8 layer2 1 layer3 1 unlocked"));
}

void VideohubEndToEndTest::lockViewsFromTwoAddresses() {
    Videohubs v;
    QVERIFY2(v.start(), qPrintable(v.sim.errorText()));
    VideohubClient x, y, xAudio;
    const QHostAddress two(QStringLiteral("127.0.0.2")), three(QStringLiteral("127.0.0.3"));
    QVERIFY(v.join(x, 0, two) && v.join(y, 0, three) && v.join(xAudio, 1, two));
    QCOMPARE(x.locks.value(4), 'U');

    x.send("VIDEO OUTPUT LOCKS:\n4 O\n\n");
    QCOMPARE(x.reply(), QByteArray("ACK"));
    QVERIFY(x.waitFor([&] { return x.locks.value(4) == 'O'; }));
    QVERIFY(y.waitFor([&] { return y.locks.value(4) == 'L'; }));
    QVERIFY(xAudio.waitFor([&] { return xAudio.locks.value(4) == 'O'; })); // the same address
    QCOMPARE(Status(v, 5), QStringLiteral("ok dest 5 layer1 1 layer2 1 layer3 1 locked"));

    // nobody routes to a locked output, not even its owner; only the owner unlocks it
    for (VideohubClient* c : {&x, &y}) {
        c->send("VIDEO OUTPUT ROUTING:\n4 9\n\n");
        QCOMPARE(c->reply(), QByteArray("NAK"));
    }
    y.send("VIDEO OUTPUT LOCKS:\n4 U\n\n");
    QCOMPARE(y.reply(), QByteArray("NAK"));
    y.send("VIDEO OUTPUT LOCKS:\n4 O\n\n");
    QCOMPARE(y.reply(), QByteArray("NAK"));

    // y forces it free
    y.send("VIDEO OUTPUT LOCKS:\n4 F\n\n");
    QCOMPARE(y.reply(), QByteArray("ACK"));
    for (VideohubClient* c : {&x, &y, &xAudio})
        QVERIFY(c->waitFor([c] { return c->locks.value(4) == 'U'; }));
    QCOMPARE(Status(v, 5), QStringLiteral("ok dest 5 layer1 1 layer2 1 layer3 1 unlocked"));

    // y locks, then unlocks its own
    y.send("VIDEO OUTPUT LOCKS:\n4 O\n\n");
    QCOMPARE(y.reply(), QByteArray("ACK"));
    QVERIFY(x.waitFor([&] { return x.locks.value(4) == 'L'; }));
    QVERIFY(y.waitFor([&] { return y.locks.value(4) == 'O'; }));
    y.send("VIDEO OUTPUT LOCKS:\n4 U\n\n");
    QCOMPARE(y.reply(), QByteArray("ACK"));
    QVERIFY(x.waitFor([&] { return x.locks.value(4) == 'U'; }));
    x.send("VIDEO OUTPUT ROUTING:\n4 9\n\n");
    QCOMPARE(x.reply(), QByteArray("ACK"));
    QVERIFY(y.waitFor([&] { return y.routes.value(4) == 9; }));
}

void VideohubEndToEndTest::aClientThatNeverReadsIsDropped() {
    Videohubs v;
    QVERIFY2(v.start(), qPrintable(v.sim.errorText()));
    VideohubClient reader;
    QVERIFY(v.join(reader, 0));
    const int fd = SilentClient(v.base); // it never reads
    QVERIFY(fd >= 0);
    // it asks for blocks again and again (about 2 KB of answer each time) and reads none
    const QByteArray again = "INPUT LABELS:\n\nOUTPUT LABELS:\n\nVIDEO OUTPUT ROUTING:\n\n";
    for (int n = 0; n < 20000; ++n) {
        const ssize_t sent =
            ::send(fd, again.constData(), std::size_t(again.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0 && errno != EAGAIN)
            break; // dropped
        if (sent < 0)
            QTest::qWait(1); // the gateway reads no faster
        if (n % 100 == 0)
            reader.poll();
    }
    const QString log = v.log(QStringLiteral("bytes unread"));
    ::close(fd);
    QVERIFY2(log.contains(QStringLiteral("dropped: more than 1048576 bytes unread")),
             qPrintable(log.right(2000)));
    reader.send("PING:\n\n");
    QCOMPARE(reader.reply(), QByteArray("ACK"));
}

void VideohubEndToEndTest::garbageIsAnsweredAndTooLongALineEndsTheConnection() {
    Videohubs v;
    QVERIFY2(v.start(), qPrintable(v.sim.errorText()));
    VideohubClient a, b;
    QVERIFY(v.join(a, 2) && v.join(b, 2));
    QByteArray garbage;
    for (int i = 0; i < 1000; ++i)
        garbage += "garbage line " + QByteArray::number(i) + "\n\n";
    a.send(garbage + "PING:\n\n");
    QVERIFY(a.waitFor([&] { return a.answers.size() == 1001; }));
    QCOMPARE(a.answers.count("NAK"), 1000);
    QCOMPARE(a.answers.last(), QByteArray("ACK"));

    a.send("INPUT LABELS:\n1 " + QByteArray(5000, 'x') + "\n\n");
    QVERIFY(a.closedByServer());
    b.send("PING:\n\n");
    QCOMPARE(b.reply(), QByteArray("ACK"));
    const QString log = v.log(QStringLiteral("1000 answered NAK"));
    QVERIFY2(log.contains(QStringLiteral("dropped: it sent a line longer than 4096 bytes")),
             qPrintable(log.right(2000)));
    QCOMPARE(log.count(QStringLiteral("not understood")), 1); // once, then counted
    QVERIFY(log.contains(QStringLiteral("1000 answered NAK")));
}

void VideohubEndToEndTest::namesLevelsAndUniqueIdsAcrossARestart() {
    Videohubs v;
    QVERIFY2(v.start(), qPrintable(v.sim.errorText()));
    std::array<QByteArray, 3> ids;
    for (int level = 0; level < 3; ++level) {
        VideohubClient c;
        QVERIFY(v.join(c, level));
        ids[level] = c.device.value("Unique ID");
        QCOMPARE(ids[level].size(), 12);
        QCOMPARE(c.device.value("Friendly name"), c.device.value("Model name"));
    }
    QVERIFY(ids[0] != ids[1] && ids[1] != ids[2] && ids[0] != ids[2]);

    // the same installation again, serving audio ch 1 alone under a name of its own
    v.gateway.process.kill();
    QVERIFY(v.gateway.process.waitForFinished(kVideohubWaitMs));
    SettingsStore settings(v.gateway.config.filePath(QStringLiteral("rove-vodev/gateway.ini")));
    QVERIFY(settings.write(QStringLiteral("Gateway"), QStringLiteral("VideohubLevels"),
                           QStringLiteral("1")));
    QVERIFY(settings.write(QStringLiteral("Gateway"), QStringLiteral("VideohubName"),
                           QStringLiteral("Studio A")));
    QVERIFY(
        v.gateway.start({"--port", v.sim.device(), "--videohub-port", QString::number(v.base)}));
    VideohubClient audio;
    QVERIFY(v.join(audio, 1));
    QCOMPARE(audio.device.value("Unique ID"), ids[1]);
    QCOMPARE(audio.device.value("Friendly name"), QByteArray("Studio A (audio 1)"));
    VideohubClient video;
    QVERIFY(!video.connectTo(v.base));
}

void VideohubEndToEndTest::aLevelThatCannotListenEndsTheGateway() {
    const quint16 base = FreeBase();
    QTcpServer taken; // audio ch 1's port is someone else's
    QVERIFY(taken.listen(QHostAddress::LocalHost, quint16(base + 1)));
    RunningGateway gateway;
    QVERIFY(gateway.start({"--port", "/dev/null", "--videohub-port", QString::number(base)}));
    QVERIFY(gateway.process.waitForFinished(kVideohubWaitMs));
    QCOMPARE(gateway.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(gateway.process.exitCode(), 1);
    const QString log = QString::fromLocal8Bit(gateway.process.readAllStandardError());
    QVERIFY2(
        log.contains(
            QStringLiteral("videohub audio 1 server cannot listen on 127.0.0.1:%1").arg(base + 1)),
        qPrintable(log));
}

QTEST_GUILESS_MAIN(VideohubEndToEndTest)
#include "tst_videohub_e2e.moc"
