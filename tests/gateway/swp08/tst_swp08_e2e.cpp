// SW-P-08 on the running gateway, with the router simulator on its line: a reference client
// (written from the protocol's description, none of the gateway's code) connects as Companion
// does, routes on every level and protects, and every other client (SW-P-08 and desktop) sees
// it.

#include "ScriptedDesk.h"
#include "Swp08Rig.h"

#include <QTest>

using namespace rove;
using namespace rove::test;

class Swp08EndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void companionConnectSequence();
    void aRouteOnEachLevelIsSeenByEveryClient();
    void aProtectHoldsOffAnotherClientsConnect();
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
    // and a desktop's, asked for in its command frames until it shows
    const auto desktopRoute = [](const QByteArray& m) { return IsCrosspoint(m, 4, 0, 29, 8); };
    QByteArray told;
    for (int n = 0; n < 20 && told.isEmpty(); ++n) {
        desk.send(CommandBytes().ask(1, 30, 9).bytes);
        told = a.waitFor(desktopRoute, 250);
    }
    QVERIFY(!told.isEmpty());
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

QTEST_GUILESS_MAIN(Swp08EndToEndTest)
#include "tst_swp08_e2e.moc"
