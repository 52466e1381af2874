// SW-P-08 on the running gateway, with the router simulator on its line: a reference client
// (written from the protocol's description, none of the gateway's code) connects as Companion
// does, routes on every level, protects, reads names of every length and renames, and every
// other client (SW-P-08 and desktop) sees it. Clients that flood garbage or never read are
// bounded.

#include "RunningGateway.h"
#include "ScriptedDesk.h"
#include "SimulatorProcess.h"
#include "Swp08Client.h"
#include "names/Names.h"
#include "settings/SettingsStore.h"

#include <QTest>

using namespace rove;
using namespace rove::test;

namespace {

// The gateway with SW-P-08 on a free port, on the simulator's line, settled on the router.
struct Rig {
    SimulatorProcess sim;
    RunningGateway gateway;
    quint16 port = FreePort();

    bool start(const std::function<void(SettingsStore&)>& names = {},
               const QStringList& more = {}) {
        if (!sim.start())
            return false;
        if (names) {
            SettingsStore settings(
                gateway.config.filePath(QStringLiteral("rove-vodev/gateway.ini")));
            names(settings);
        }
        return gateway.start(
            QStringList{"--port", sim.device(), "--swp08-port", QString::number(port)} + more);
    }
    bool connect(Swp08Client& client) {
        for (int i = 0; i < 100; ++i) {
            if (client.connectTo(port))
                return true;
            client.socket.abort();
            QTest::qWait(50);
        }
        return false;
    }
    // Waits until the gateway shows the router: destination 1 routed to source 2 on level 0
    // by the router's own panel, seen in a tally.
    bool routerHeard(Swp08Client& client) {
        if (!sim.command("route 1 1 2").startsWith(QStringLiteral("ok")))
            return false;
        const QByteArray routed = Bytes({0x03, 0x00, 0x00, 0x00, 0x01});
        for (int i = 0; i < kRouterWaitMs / 100; ++i) {
            client.send(Bytes({0x01, 0x00, 0x00, 0x00}));
            if (client.waitForCode(0x03, 100) == routed)
                return true;
        }
        return false;
    }
    QString log() { return QString::fromLocal8Bit(gateway.process.readAllStandardError()); }
};

bool IsCrosspoint(const QByteArray& m, int code, int level, int dst, int src) {
    return m == Bytes({code, level, 0, dst, src});
}

} // namespace

class Swp08EndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void companionConnectSequence();
    void aRouteOnEachLevelIsSeenByEveryClient();
    void aProtectHoldsOffAnotherClientsConnect();
    void namesOfEveryLengthAndARenameToldToEveryone();
    void clientsThatFloodOrNeverReadAreBounded();
    void refusedConnections_data();
    void refusedConnections();
};

void Swp08EndToEndTest::companionConnectSequence() {
    Rig rig;
    QVERIFY(rig.start());
    Swp08Client c;
    QVERIFY(rig.connect(c));
    QVERIFY(c.ask(Bytes({0x61})));
    const QByteArray list = c.waitForCode(0x62);
    QVERIFY(!list.isEmpty());
    const int sent = ByteAt(list, 1), accepted = ByteAt(list, 2);
    QCOMPARE(list.size(), 3 + sent + accepted);
    const QByteArray in = list.mid(3 + sent);
    for (const int code :
         {0x01, 0x02, 0x15, 0x61, 0x64, 0x66, 0x0A, 0x0C, 0x0E, 0x75, 0x81, 0x82, 0x95, 0xE4, 0xE6})
        QVERIFY2(in.contains(char(code)), qPrintable(QString::number(code, 16)));
    const QByteArray out = list.mid(3, sent);
    for (const int code : {0x03, 0x04, 0x16, 0x62, 0x6A, 0x6B, 0x83, 0x84, 0x97})
        QVERIFY2(out.contains(char(code)), qPrintable(QString::number(code, 16)));

    // names of 8 characters, then a tally dump per level
    c.send(Bytes({0x64, 0x00, 0x01}));
    int names = 0;
    for (QByteArray m; names < 64 && !(m = c.waitForCode(0x6A)).isEmpty();) {
        QCOMPARE(ByteAt(m, 3) * 256 + ByteAt(m, 4), names); // first, in 256s
        names += ByteAt(m, 5);
        QCOMPARE(m.size(), 6 + ByteAt(m, 5) * 8);
    }
    QCOMPARE(names, 64);
    QVERIFY(rig.routerHeard(c));
    for (int level = 0; level < 3; ++level) {
        c.send(Bytes({0x15, level}));
        const QByteArray dump = c.waitForCode(0x16);
        QCOMPARE(ByteAt(dump, 1), level);
        QCOMPARE(ByteAt(dump, 2), 64);
        QCOMPARE(dump.size(), 4 + 64);
        QCOMPARE(ByteAt(dump, 4), level == 0 ? 1 : 0); // destination 1 on source 2 on level 0
    }
    // the extended form: 97 messages until every destination was told
    c.send(Bytes({0x95, 0x00, 0x00}));
    int told = 0;
    for (QByteArray m; told < 64 && !(m = c.waitForCode(0x97)).isEmpty();) {
        QCOMPARE(ByteAt(m, 4) * 256 + ByteAt(m, 5), told);
        told += ByteAt(m, 3);
    }
    QCOMPARE(told, 64);
    // VSM's keepalive
    c.send(Bytes({0x08}));
    QCOMPARE(c.waitForCode(0x09), Bytes({0x09, 0x02, 0x00}));
    QCOMPARE(c.naks, 0u);
    QCOMPARE(c.badFrames, 0u);
}

void Swp08EndToEndTest::aRouteOnEachLevelIsSeenByEveryClient() {
    Rig rig;
    QVERIFY(rig.start());
    Swp08Client a, b;
    QVERIFY(rig.connect(a) && rig.connect(b));
    b.acknowledge = false; // it still gets every change, once and in order, and holds up nobody
    Desk desk;
    QVERIFY(rig.gateway.connect(desk));
    QVERIFY(rig.routerHeard(a));
    for (int level = 0; level < 3; ++level) {
        const int dst = 10 + level, src = 20 + level;
        QVERIFY(a.ask(Bytes({0x02, level, 0x00, dst, src})));
        QVERIFY(!b.waitFor([&](const QByteArray& m) {
                      return IsCrosspoint(m, 4, level, dst, src);
                  }).isEmpty());
        QVERIFY(!a.waitFor([&](const QByteArray& m) {
                      return IsCrosspoint(m, 4, level, dst, src);
                  }).isEmpty());
        QVERIFY(!desk.statusFrame([&](const QByteArray& f) {
                         return Reported(f, level + 1, dst + 1) == src + 1;
                     })
                     .isEmpty());
        // only that layer changed
        b.send(Bytes({0x01, (level + 1) % 3, 0x00, dst}));
        QVERIFY(!b.waitFor([&](const QByteArray& m) {
                      return IsCrosspoint(m, 3, (level + 1) % 3, dst, 0);
                  }).isEmpty());
    }
    QCOMPARE(rig.sim.command("status 12"),
             QStringLiteral("ok dest 12 layer1 1 layer2 22 layer3 1 unlocked"));
    // the extended connect: b gets 84, a (last standard) gets 04
    QVERIFY(b.ask(Bytes({0x82, 0x00, 0x01, 0x00, 40, 0x00, 41})));
    QCOMPARE(b.waitForCode(0x84), Bytes({0x84, 0x00, 0x01, 0x00, 40, 0x00, 41, 0x00}));
    QVERIFY(
        !a.waitFor([](const QByteArray& m) { return IsCrosspoint(m, 4, 1, 40, 41); }).isEmpty());
    // a change on the router's own panel is told too
    QVERIFY(rig.sim.command("route 50 3 7").startsWith(QStringLiteral("ok")));
    QVERIFY(!a.waitFor([](const QByteArray& m) { return IsCrosspoint(m, 4, 2, 49, 6); }).isEmpty());
    const QByteArray panelRoute = Bytes({0x84, 0x00, 0x02, 0x00, 49, 0x00, 6, 0x00});
    QCOMPARE(b.waitFor([&](const QByteArray& m) { return m == panelRoute; }), panelRoute);
    // another matrix, a level above 2, a number above 63: acknowledged, never acted on
    for (const QByteArray& m : {Bytes({0x02, 0x10, 0x00, 5, 9}), Bytes({0x02, 0x03, 0x00, 5, 9}),
                                Bytes({0x02, 0x00, 0x00, 64, 9}), Bytes({0x02, 0x00, 0x10, 5, 9})})
        QVERIFY(a.ask(m));
    QTest::qWait(300);
    QCOMPARE(rig.sim.command("status 6"),
             QStringLiteral("ok dest 6 layer1 1 layer2 1 layer3 1 unlocked"));
}

void Swp08EndToEndTest::aProtectHoldsOffAnotherClientsConnect() {
    Rig rig;
    QVERIFY(rig.start());
    Swp08Client a, b;
    QVERIFY(rig.connect(a) && rig.connect(b));
    QVERIFY(rig.routerHeard(a));
    // a protects destination 8 on level 1 as device 5: every client, every level
    QVERIFY(a.ask(Bytes({0x0C, 0x01, 0x00, 7, 5})));
    for (int level = 0; level < 3; ++level)
        QVERIFY(!b.waitFor([&](const QByteArray& m) {
                      return m == Bytes({0x0D, level, 1, 0x00, 7, 5});
                  }).isEmpty());
    QVERIFY(rig.sim.command("status 8").endsWith(QStringLiteral(" locked")));
    // b's connect: acknowledged, nothing changes, the unchanged route told
    QVERIFY(b.ask(Bytes({0x02, 0x00, 0x00, 7, 30})));
    QCOMPARE(b.waitForCode(0x03), Bytes({0x03, 0x00, 0x00, 7, 0}));
    QCOMPARE(rig.sim.command("status 8"),
             QStringLiteral("ok dest 8 layer1 1 layer2 1 layer3 1 locked"));
    // b (device 9) cannot remove it; a can
    QVERIFY(b.ask(Bytes({0x0E, 0x00, 0x00, 7, 9})));
    QCOMPARE(b.waitForCode(0x0F), Bytes({0x0F, 0x00, 1, 0x00, 7, 5}));
    b.send(Bytes({0x0A, 0x02, 0x00, 7}));
    QCOMPARE(b.waitForCode(0x0B), Bytes({0x0B, 0x02, 1, 0x00, 7, 5}));
    b.send(Bytes({0x11, 0x00, 5}));
    QCOMPARE(b.waitForCode(0x12), Bytes({0x12, 0x00, 5}) + QByteArray("27.0.0.1"));
    QVERIFY(a.ask(Bytes({0x0E, 0x01, 0x00, 7, 5})));
    QVERIFY(!b.waitFor([](const QByteArray& m) {
                  return m == Bytes({0x0F, 0x00, 0, 0, 7, 0});
              }).isEmpty());
    QVERIFY(rig.sim.command("status 8").endsWith(QStringLiteral("unlocked")));
    // a lock of the router's own belongs to "the router", device 1023
    QVERIFY(rig.sim.command("lock 20").startsWith(QStringLiteral("ok")));
    const QByteArray routerLock = Bytes({0x0D, 0x00, 2, 0x07, 19, 127});
    QCOMPARE(a.waitFor([&](const QByteArray& m) { return m == routerLock; }), routerLock);
    a.send(Bytes({0x11, 0x07, 127}));
    QCOMPARE(a.waitForCode(0x12), Bytes({0x12, 0x07, 127}) + QByteArray("ROUTER  "));
    a.send(Bytes({0x13, 0x00, 0x00, 0x00}));
    const QByteArray dump = a.waitForCode(0x14);
    QCOMPARE(ByteAt(dump, 2), 32);
    QCOMPARE(ByteAt(dump, 5 + 19 * 2) * 256 + ByteAt(dump, 6 + 19 * 2), 2 << 12 | 1023);
    QCOMPARE(ByteAt(dump, 5 + 7 * 2) * 256 + ByteAt(dump, 6 + 7 * 2), 0);
}

void Swp08EndToEndTest::namesOfEveryLengthAndARenameToldToEveryone() {
    const QString longName = QStringLiteral("A name of thirty-two characters!");
    QCOMPARE(longName.size(), 32);
    Rig rig;
    QVERIFY(rig.start([&](SettingsStore& s) {
        s.write(QStringLiteral("Properties"), SourceNameKey(2), longName);
        s.write(QStringLiteral("Properties"), DestinationNameKey(63), QStringLiteral("Last"));
    }));
    Swp08Client a, b;
    QVERIFY(rig.connect(a) && rig.connect(b));
    const int lengths[] = {4, 8, 12, 16, 32};
    for (int code = 0; code <= 4; ++code) {
        const int length = lengths[code];
        a.send(Bytes({0x64, 0x00, code}));
        QByteArray all;
        for (QByteArray m; all.size() < 64 * length && !(m = a.waitForCode(0x6A)).isEmpty();) {
            QCOMPARE(ByteAt(m, 2), code);
            QVERIFY(m.size() <= 128);
            QCOMPARE(m.size(), 6 + ByteAt(m, 5) * length);
            QCOMPARE(ByteAt(m, 3) * 256 + ByteAt(m, 4), all.size() / length);
            all += m.mid(6);
        }
        QCOMPARE(all.size(), 64 * length);
        QCOMPARE(all.mid(2 * length, length), longName.left(length).toLatin1());
        // one destination name, padded with spaces
        a.send(Bytes({0x67, 0x00, code, 0x00, 63}));
        QCOMPARE(a.waitForCode(0x6B), Bytes({0x6B, 0x00, code, 0x00, 63, 1}) +
                                          QByteArray("Last").leftJustified(length, ' ', true));
    }
    // the extended form
    a.send(Bytes({0xE5, 0x00, 0x00, 0x04, 0x00, 2}));
    QCOMPARE(a.waitForCode(0xEA),
             Bytes({0xEA, 0x00, 0x00, 0x04, 0x00, 2, 1}) + longName.toLatin1());
    // a length code that is none: not answered
    QVERIFY(a.ask(Bytes({0x64, 0x00, 0x05})));
    QVERIFY(a.waitForCode(0x6A, 200).isEmpty());

    // a renames destination 6 and 7 (8 characters): everyone is told, and the names show it
    QVERIFY(a.ask(Bytes({0x75, 0x02, 0x01, 0x00, 0x00, 0x00, 5, 2}) + "Studio B" + "Cam 7   "));
    for (Swp08Client* c : {&a, &b}) {
        QCOMPARE(c->waitForCode(0x1E), Bytes({0x1E, 0x02, 0x00, 0x00, 0x00, 5, 1}));
        QCOMPARE(c->waitForCode(0x1E), Bytes({0x1E, 0x02, 0x00, 0x00, 0x00, 6, 1}));
    }
    b.send(Bytes({0xE7, 0x00, 0x00, 0x02, 0x00, 6}));
    QCOMPARE(b.waitForCode(0xEB),
             Bytes({0xEB, 0x00, 0x00, 0x02, 0x00, 6, 1}) + QByteArray("Cam 7       "));
    // stored in the gateway's settings, as the desktop keeps them
    SettingsStore stored(rig.gateway.config.filePath(QStringLiteral("rove-vodev/gateway.ini")));
    QCOMPARE(ReadDestinationName(stored, 5), QStringLiteral("Studio B"));
}

void Swp08EndToEndTest::clientsThatFloodOrNeverReadAreBounded() {
    Rig rig;
    QVERIFY(rig.start());
    Swp08Client flood, mute, fine;
    QVERIFY(rig.connect(flood) && rig.connect(mute) && rig.connect(fine));
    // garbage, and a frame that never ends
    for (int i = 0; i < 32; ++i)
        flood.sendRaw(QByteArray(32 * 1024, 'x') + QByteArray("\x10\x02") +
                      QByteArray(32 * 1024, 'y'));
    // asks for the longest names again and again and never reads the answers
    mute.socket.setReadBufferSize(1024);
    QByteArray asks;
    for (int i = 0; i < 10000; ++i)
        asks += Swp08Frame(Bytes({0x64, 0x00, 0x04}));
    mute.sendRaw(asks);
    // the others are answered all the while
    QVERIFY(fine.ask(Bytes({0x61})));
    QVERIFY(!fine.waitForCode(0x62).isEmpty());
    QElapsedTimer t;
    t.start();
    QString log;
    while (!log.contains(QStringLiteral("bytes unread")) && t.elapsed() < kSwp08WaitMs * 2) {
        QTest::qWait(50);
        log += rig.log();
    }
    QVERIFY2(log.contains(QStringLiteral("dropped: more than")), qPrintable(log.right(2000)));
    QVERIFY(fine.ask(Bytes({0x08})));
    QCOMPARE(fine.waitForCode(0x09), Bytes({0x09, 0x02, 0x00}));
    // garbage outside frames is skipped; each frame that never ended got a NAK
    flood.waitFor([](const QByteArray&) { return false; }, 300);
    QCOMPARE(flood.naks, 32u);
}

void Swp08EndToEndTest::refusedConnections_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("logged");
    QTest::newRow("not allowed") << QStringList{"--allow", "127.0.0.1/32"} << "127.0.0.2"
                                 << "SW-P-08 connection from 127.0.0.2:%1 refused: not an "
                                    "allowed address";
    QTest::newRow("most clients") << QStringList{"--max-clients", "1"} << "127.0.0.1"
                                  << "SW-P-08 connection from 127.0.0.1:%1 refused: 1 clients "
                                     "connected already";
}

void Swp08EndToEndTest::refusedConnections() {
    QFETCH(QStringList, options);
    QFETCH(QString, from);
    QFETCH(QString, logged);
    Rig rig;
    QVERIFY(rig.start({}, options));
    Swp08Client first, refused;
    QVERIFY(rig.connect(first));
    QVERIFY(first.ask(Bytes({0x08})));
    QVERIFY(refused.connectTo(rig.port, QHostAddress(from)));
    const quint16 port = refused.socket.localPort();
    refused.send(Bytes({0x08}));
    QVERIFY(QTest::qWaitFor(
        [&] { return refused.socket.state() == QAbstractSocket::UnconnectedState; }, kSwp08WaitMs));
    QCOMPARE(refused.acks, 0u);
    QString log;
    const bool found = QTest::qWaitFor(
        [&] {
            log += rig.log();
            return log.contains(logged.arg(port));
        },
        kSwp08WaitMs);
    QVERIFY2(found, qPrintable(log.right(2000)));
    QVERIFY(log.contains(QStringLiteral("SW-P-08 client")) &&
            log.contains(QStringLiteral("connected from 127.0.0.1:")));
    QVERIFY(first.ask(Bytes({0x08}))); // the first is served all the while
}

QTEST_GUILESS_MAIN(Swp08EndToEndTest)
#include "tst_swp08_e2e.moc"
