// A line whose device vanishes: the port is closed at once and shown closed, the window is told
// which device is gone, and the link opens the same device again at the re-open timer's ticks
// until that works or the operator takes the port over.

#include "LinkFakes.h"

#include <QTest>

using namespace rove;
using namespace rove::test;

namespace {

struct LossFixture : LinkFixture {
    LossFixture() {
        load();
        line.setDevice(QStringLiteral("/dev/ttyUSB0"));
        powerOn.fire();
        for (int n = 0; n < 3; ++n)
            line.receive(OnWire(ZeroStatusFrame()));
    }
    // The device is unplugged while the link is connected, then 500 ms pass.
    void unplug() {
        QVERIFY(link.isConnected());
        line.refuseOpen = true;
        line.lose(QStringLiteral("Input/output error"));
        system.fire();
    }
};

} // namespace

class DeviceLossTest : public QObject {
    Q_OBJECT
private slots:
    void lossClosesThePortAndTellsTheWindow();
    void lossMakesTheLinkWaitInTheSameEvent();
    void reopensAtTheTicksAndConnectsAgain();
    void busyPortIsTriedAgainUntilItIsFree();
    void operatorTakesThePortOver_data();
    void operatorTakesThePortOver();
};

void DeviceLossTest::lossClosesThePortAndTellsTheWindow() {
    LossFixture f;
    f.unplug();
    QVERIFY(!f.line.isOpen());
    QCOMPARE(f.view.portOpen.last(), false); // "Port Open" unchecked
    QCOMPARE(f.view.lost, QStringList{QStringLiteral("/dev/ttyUSB0: Input/output error")});
    QVERIFY(f.view.lostShown);
    QVERIFY(f.view.errors.isEmpty()); // no message box
    QVERIFY(f.link.reopening());
    QVERIFY(f.reopen.isRunning());
    QVERIFY(!f.link.connectedShown()); // the watchdog made the link wait
}

void DeviceLossTest::lossMakesTheLinkWaitInTheSameEvent() {
    LossFixture f;
    QVERIFY(f.link.isConnected());
    RequestOnAllLayers(f.state, 4, 7);
    bool connectedAtTheMessage = true;
    f.view.onLineLost = [&] { connectedAtTheMessage = f.link.connectedShown(); };
    f.line.lose(QStringLiteral("Input/output error"));
    // no watchdog tick: "Connected" is gone before the window hears of the loss
    QVERIFY(!connectedAtTheMessage);
    QVERIFY(!f.link.connectedShown());
    QCOMPARE(f.view.connected, (QList<bool>{true, false}));
    QVERIFY(!f.state.VideoPending[4]);
    QVERIFY(f.powerOn.isRunning());
    QVERIFY(!f.system.isRunning());
}

void DeviceLossTest::reopensAtTheTicksAndConnectsAgain() {
    LossFixture f;
    f.unplug();
    for (int tick = 0; tick < 5; ++tick)
        f.reopen.fire(); // still gone: quietly tried again
    QVERIFY(!f.line.isOpen());
    QVERIFY(f.view.errors.isEmpty());
    QVERIFY(f.view.lostShown);
    QVERIFY(f.reopen.isRunning());

    f.line.refuseOpen = false; // plugged in again
    f.reopen.fire();
    QVERIFY(f.line.isOpen());
    QCOMPARE(f.line.device(), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(f.view.portOpen.last(), true);
    QVERIFY(!f.view.lostShown);
    QVERIFY(!f.link.reopening());
    QVERIFY(!f.reopen.isRunning());
    QVERIFY(f.system.isRunning());

    // a new line: a settle period, then three unchanged frames, as after the load
    const qsizetype written = f.line.written.size();
    f.line.receive(OnWire(ZeroStatusFrame()));
    QVERIFY(!f.link.isConnected());
    f.powerOn.fire();
    for (int n = 0; n < 2; ++n) {
        f.line.receive(OnWire(ZeroStatusFrame()));
        QVERIFY(!f.link.connectedShown());
    }
    f.line.receive(OnWire(ZeroStatusFrame()));
    QVERIFY(f.link.isConnected());
    QCOMPARE(f.line.written.size(), written + 1);
}

void DeviceLossTest::busyPortIsTriedAgainUntilItIsFree() {
    LinkFixture f;
    f.line.refuseOpen = true;
    f.line.busy = true; // another program holds the port
    f.load();
    QVERIFY(f.view.errors.isEmpty()); // said in the window, no box
    QCOMPARE(f.view.busy, QStringList{QStringLiteral("/dev/ttyS0")});
    QVERIFY(f.view.lostShown);
    QVERIFY(f.link.reopening());
    for (int tick = 0; tick < 3; ++tick)
        f.reopen.fire();
    QVERIFY(!f.line.isOpen());
    QVERIFY(f.view.errors.isEmpty());

    f.line.refuseOpen = false; // the other program lets go
    f.reopen.fire();
    QVERIFY(f.line.isOpen());
    QVERIFY(!f.view.lostShown);
    QVERIFY(!f.link.reopening());
    f.powerOn.fire();
    for (int n = 0; n < 3; ++n)
        f.line.receive(OnWire(ZeroStatusFrame()));
    QVERIFY(f.link.isConnected());
}

void DeviceLossTest::operatorTakesThePortOver_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("deviceBack");
    QTest::addColumn<bool>("openAfter");
    QTest::addColumn<int>("errorBoxes");
    QTest::newRow("Port Open, device still gone") << "toggle" << false << false << 1;
    QTest::newRow("Port Open, device back") << "toggle" << true << true << 0;
    QTest::newRow("another port in the properties") << "change" << true << true << 0;
    QTest::newRow("the save command opens the port") << "ensure" << true << true << 0;
    QTest::newRow("exit") << "exit" << true << false << 0;
}

void DeviceLossTest::operatorTakesThePortOver() {
    QFETCH(QString, action);
    QFETCH(bool, deviceBack);
    QFETCH(bool, openAfter);
    QFETCH(int, errorBoxes);
    LossFixture f;
    f.unplug();
    f.line.refuseOpen = !deviceBack;
    if (action == "toggle")
        f.link.togglePort();
    else if (action == "change")
        QVERIFY(f.link.changePort(2, nullptr, nullptr));
    else if (action == "ensure")
        f.link.ensurePortOpen();
    else
        f.link.exitRoutine();
    QCOMPARE(f.line.isOpen(), openAfter);
    QCOMPARE(int(f.view.errors.size()), errorBoxes);
    QVERIFY(!f.link.reopening());
    QVERIFY(!f.reopen.isRunning());
    if (action != "exit")
        QVERIFY(!f.view.lostShown);
    // no retry behind the operator's back
    f.line.refuseOpen = false;
    f.reopen.fire();
    QCOMPARE(f.line.isOpen(), openAfter);
}

QTEST_GUILESS_MAIN(DeviceLossTest)
#include "tst_device_loss.moc"
