// rove-vodev-gateway as it runs with its Videohub servers: the router simulator on a
// pseudo-terminal, the gateway on its line, and clients of the three levels played by the
// reference client, beside a desktop played by a script. A client's whole session (prelude,
// routes on every level, a rename, a ping), the same by a client that only waits for the end
// of the prelude, the device's names and unique IDs across a restart, and a level that cannot
// listen.

#include "ScriptedDesk.h"
#include "VideohubGateway.h"
#include "settings/SettingsStore.h"

#include <QTest>
#include <csignal>

using namespace rove;
using namespace rove::test;

namespace {

const QList<QByteArray> kPrelude{
    "PROTOCOL PREAMBLE:",  "VIDEOHUB DEVICE:",      "INPUT LABELS:",  "OUTPUT LABELS:",
    "VIDEO OUTPUT LOCKS:", "VIDEO OUTPUT ROUTING:", "CONFIGURATION:", "END PRELUDE:"};

// A base port with the two after it free too.

} // namespace

class VideohubEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void theReferenceClientsSession();
    void aClientThatOnlyWaitsForTheEndOfThePrelude();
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

    // a clean stop: every level's clients are closed, the gateway ends with status 0
    ::kill(static_cast<pid_t>(v.gateway.process.processId()), SIGTERM);
    QVERIFY(v.gateway.process.waitForFinished(kVideohubWaitMs));
    QCOMPARE(v.gateway.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(v.gateway.process.exitCode(), 0);
    for (VideohubClient& c : first)
        QVERIFY(c.closedByServer());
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
