// The link cycle on a scripted line: settling, connecting, answering, the watchdog, the port.

#include "LoadedLink.h"
#include "settings/SettingsStore.h"

#include <QTemporaryDir>
#include <QTest>

using namespace rove;
using namespace rove::test;

namespace {

// Layer 1 destination 5 at source 9 and zeros elsewhere, so it differs from the zero dummy frame
// the load feeds.
QByteArray NonZeroFrame() {
    RowBytes v{};
    v[5] = 9;
    return StatusFrameOf(v, {}, {});
}

using CycleFixture = LoadedLink;

} // namespace

class LinkCycleTest : public QObject {
    Q_OBJECT
private slots:
    void settlesThenConnectsOnTheThirdFrame();
    void aChangingRouterGetsAnotherSettlePeriod();
    void receiveEventWaitsForAWholeFrame();
    void answersCarryRequestsUntilConfirmed();
    void secondEventInTheAnswerWindowAnswersAgain();
    void busyOutputDropsTheAnswerAndDelaysTheRoutingFile();
    void watchdogMakesTheLinkWaitAndItReconnects();
    void portToggle();
    void portThatCannotBeOpenedLeavesTheLinkWaiting();
    void portNumberFromTheSettings_data();
    void portNumberFromTheSettings();
    void exitClosesThePort();
};

void LinkCycleTest::settlesThenConnectsOnTheThirdFrame() {
    CycleFixture f;
    QCOMPARE(f.state.StableFrameCount, 0);
    f.frame(); // inside the settle period: neither decoded nor answered
    QVERIFY(!f.system.isRunning());
    QVERIFY(!f.packetReady.isRunning());
    QCOMPARE(f.view.refreshes.size(), 1); // only the load's dummy frame
    f.powerOn.fire();
    // Frames count only after powerOn has fired; the count climbs 1, 2 and connects on the third.
    f.frame();
    QCOMPARE(f.state.StableFrameCount, 1);
    f.frame();
    QCOMPARE(f.state.StableFrameCount, 2);
    // Nothing is written before the link connects.
    QVERIFY(f.line.written.isEmpty());
    f.frame();
    QVERIFY(f.link.isConnected());
    QCOMPARE(f.line.written.size(), 1); // the connecting frame is answered at once
    QCOMPARE(f.line.written[0].size(), 291);
    QVERIFY(f.system.isRunning());
}

void LinkCycleTest::aChangingRouterGetsAnotherSettlePeriod() {
    CycleFixture f;
    f.powerOn.fire();
    f.frame(NonZeroFrame()); // the first decoded frame differs from the dummy's zeros
    // A frame that differs from the last one restarts powerOn and resets the count to 0.
    QVERIFY(f.powerOn.isRunning());
    QCOMPARE(f.state.StableFrameCount, 0);
    // Frames inside the restarted settle period don't count, so 5 more don't connect.
    for (int n = 0; n < 5; ++n)
        f.frame(NonZeroFrame());
    QVERIFY(!f.link.connectedShown());
    f.powerOn.fire();
    for (int n = 0; n < 3; ++n)
        f.frame(NonZeroFrame());
    QVERIFY(f.link.isConnected());
    // Once connected, the requests follow what the router reports: source 9 on destination 5.
    QCOMPARE(f.state.VideoRequest[5], std::uint8_t(9));
}

void LinkCycleTest::receiveEventWaitsForAWholeFrame() {
    CycleFixture f;
    f.connect();
    const int written = int(f.line.written.size());
    // 200 characters are less than a frame, so they are collected and not answered.
    f.line.receive(OnWire(ZeroStatusFrame()).left(200));
    QCOMPARE(f.state.RxBuffer.size(), 200); // collected, not yet framed
    QCOMPARE(int(f.line.written.size()), written);
    f.line.receive(OnWire(ZeroStatusFrame()).mid(200));
    QVERIFY(f.line.incoming.isEmpty());
    QVERIFY(f.state.RxBuffer.isEmpty());
    QCOMPARE(int(f.line.written.size()), written + 1);
}

void LinkCycleTest::answersCarryRequestsUntilConfirmed() {
    CycleFixture f;
    f.connect();
    f.state.VideoRequest[9] = 5;
    f.state.VideoPending[9] = true;
    f.frame();
    // 197 is 128 + 64 + 5 while the request to source 5 is pending.
    QCOMPARE(std::uint8_t(f.line.written.last()[1 + 9]), std::uint8_t(197));
    RowBytes v{};
    v[9] = 5;
    f.frame(StatusFrameOf(v, {}, {}));
    // Once the router reports source 5, the answer drops to 128 + 5 and the pending flag is
    // cleared.
    QCOMPARE(std::uint8_t(f.line.written.last()[1 + 9]), std::uint8_t(133));
    QVERIFY(!f.state.VideoPending[9]);
}

void LinkCycleTest::secondEventInTheAnswerWindowAnswersAgain() {
    CycleFixture f;
    f.connect();
    const int written = int(f.line.written.size());
    const int refreshes = int(f.view.refreshes.size());
    // The first event falls in the answer window left open by connect(), so it is answered and
    // refreshed though nothing is cut.
    f.line.receive(QByteArray(291, char(0x80))); // no marker: nothing is cut
    QCOMPARE(int(f.line.written.size()), written + 1);
    QCOMPARE(int(f.view.refreshes.size()), refreshes + 1);
    f.packetReady.fire(); // 10 ms later the window is closed
    f.line.receive(QByteArray(291, char(0x80)));
    QCOMPARE(int(f.line.written.size()), written + 1);
}

void LinkCycleTest::busyOutputDropsTheAnswerAndDelaysTheRoutingFile() {
    CycleFixture f;
    f.state.LoadPending = true;
    // While the link waits, a pending routing file neither applies nor starts loadDelay.
    f.frame(); // waiting: the routing file waits, its timer untouched
    QCOMPARE(f.loadDelay.starts, 0);
    f.connect();
    // With output still queued, the answer is dropped and loadDelay starts once instead.
    f.line.busyOutput = 17;
    const int written = int(f.line.written.size());
    f.frame();
    QCOMPARE(int(f.line.written.size()), written);
    QCOMPARE(f.loadDelay.starts, 1);
    QVERIFY(f.loadDelay.isRunning());
    int applied = 0;
    f.link.onApplyLoadedRouting = [&] { ++applied; };
    // Firing loadDelay applies the routing file once and leaves the timer stopped.
    f.loadDelay.fire();
    QCOMPARE(applied, 1);
    QVERIFY(!f.loadDelay.isRunning());
}

void LinkCycleTest::watchdogMakesTheLinkWaitAndItReconnects() {
    CycleFixture f;
    f.connect();
    f.state.UndoCountdown[3] = 5;
    // The watchdog clears undo countdowns, stops itself and restarts powerOn; the window sees true
    // then false.
    f.system.fire(); // 500 ms without a frame
    QVERIFY(!f.link.connectedShown());
    QVERIFY(f.powerOn.isRunning());
    QVERIFY(!f.system.isRunning());
    QCOMPARE(f.state.UndoCountdown[3], std::uint8_t(0));
    QCOMPARE(f.view.connected, (QList<bool>{true, false}));
    const int written = int(f.line.written.size());
    f.frame(); // settling: not answered
    QCOMPARE(int(f.line.written.size()), written);
    f.powerOn.fire();
    // The router's frame equals the one seen before, so a single frame reconnects instead of
    // three.
    f.frame(); // the router did not change: connected on the first frame
    QVERIFY(f.link.isConnected());
    QCOMPARE(int(f.line.written.size()), written + 1);
}

void LinkCycleTest::portToggle() {
    CycleFixture f;
    QVERIFY(f.line.isOpen());
    QCOMPARE(f.view.portOpen, QList<bool>{true});
    f.connect();
    f.system.stop();
    // Closing the port starts the watchdog either way; its tick then drops the connection.
    QVERIFY(f.link.togglePort());
    QVERIFY(!f.line.isOpen());
    QCOMPARE(f.view.portOpen.last(), false);
    QVERIFY(f.system.isRunning()); // started whatever the outcome
    f.system.fire();
    QVERIFY(!f.link.isConnected());
}

void LinkCycleTest::portThatCannotBeOpenedLeavesTheLinkWaiting() {
    LinkFixture f;
    f.line.refuseOpen = true;
    f.load();
    // A port that won't open gives one error naming /dev/ttyS0, shows the port closed and isn't
    // reported busy.
    QCOMPARE(f.view.errors.size(), 1);
    QVERIFY(f.view.errors[0].contains(QStringLiteral("/dev/ttyS0")));
    QCOMPARE(f.view.portOpen, QList<bool>{false});
    QVERIFY(f.view.busy.isEmpty());
    QVERIFY(!f.link.reopening()); // a port that is not busy is not tried again by itself
    QVERIFY(f.system.isRunning());
    f.system.fire();
    QVERIFY(!f.link.connectedShown());
}

void LinkCycleTest::portNumberFromTheSettings_data() {
    QTest::addColumn<QString>("commPort");
    QTest::addColumn<QString>("mapped");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("device");
    QTest::newRow("nothing stored") << QString() << QString() << 1 << "/dev/ttyS0";
    // Port n maps to /dev/ttyS(n - 1); text that isn't a number, 0 and 17 all fall back to port 1.
    QTest::newRow("port 3") << "3" << QString() << 3 << "/dev/ttyS2";
    QTest::newRow("port 16") << "16" << QString() << 16 << "/dev/ttyS15";
    QTest::newRow("not a number") << "abc" << QString() << 1 << "/dev/ttyS0";
    QTest::newRow("out of range") << "17" << QString() << 1 << "/dev/ttyS0";
    QTest::newRow("zero") << "0" << QString() << 1 << "/dev/ttyS0";
    // An entry under Ports for com3 replaces the /dev/ttyS2 device but keeps the number 3.
    QTest::newRow("mapped to a device") << "3"
                                        << "/dev/pts/9" << 3 << "/dev/pts/9";
}

void LinkCycleTest::portNumberFromTheSettings() {
    QFETCH(QString, commPort);
    QFETCH(QString, mapped);
    QFETCH(int, number);
    QFETCH(QString, device);
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
    // A null column means the key is never written.
    if (!commPort.isNull())
        settings.write(QStringLiteral("Properties"), QStringLiteral("CommPort"), commPort);
    if (!mapped.isNull())
        settings.write(QStringLiteral("Ports"), QStringLiteral("com3"), mapped);
    LinkFixture f;
    f.link.setUpPort(&settings);
    QCOMPARE(f.link.portNumber(), number);
    QCOMPARE(f.line.device(), device);
    QVERIFY(f.line.isOpen());
}

void LinkCycleTest::exitClosesThePort() {
    CycleFixture f;
    f.connect();
    f.link.exitRoutine();
    QVERIFY(!f.line.isOpen());
}

QTEST_GUILESS_MAIN(LinkCycleTest)
#include "tst_link_cycle.moc"
