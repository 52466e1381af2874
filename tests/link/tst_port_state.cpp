// The link at the port's open and close, on a scripted line: closing the port makes the link
// wait at once ("Connected" hidden, requests cleared); opening it starts a new settle period, so
// that "Connected" comes only after it and three unchanged frames of the router, and the event
// log says "Connected" only when it is shown.

#include "../log/EventLogCapture.h"
#include "LoadedLink.h"

#include <QTest>

using namespace rove;
using namespace rove::test;

class PortStateTest : public QObject {
    Q_OBJECT
private slots:
    void closedPortMakesTheLinkWaitAtOnce_data();
    void closedPortMakesTheLinkWaitAtOnce();
    void openedPortSettlesBeforeConnected_data();
    void openedPortSettlesBeforeConnected();
    void connectedIsLoggedOnlyWhenShown();
};

void PortStateTest::closedPortMakesTheLinkWaitAtOnce_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Port Open turned off") << "toggle";
    QTest::newRow("another port chosen") << "change";
    QTest::newRow("exit routine") << "exit";
}

void PortStateTest::closedPortMakesTheLinkWaitAtOnce() {
    QFETCH(QString, how);
    LoadedLink f;
    f.connect();
    RequestOnAllLayers(f.state, 9, 5);
    f.state.LockRequest[2] = true;
    if (how == "toggle")
        QVERIFY(f.link.togglePort());
    else if (how == "change")
        QVERIFY(f.link.changePort(4, nullptr, nullptr));
    else
        f.link.exitRoutine();
    // no 500 ms of "Connected" beside a closed port: waiting in the same event
    QVERIFY(!f.link.connectedShown());
    QVERIFY(!f.link.isConnected());
    QCOMPARE(f.view.connected, (QList<bool>{true, false}));
    QVERIFY(f.powerOn.isRunning());
    QVERIFY(!f.state.VideoPending[9] && !f.state.Audio2Pending[9]);
    QVERIFY(!f.state.LockRequest[2]);
}

void PortStateTest::openedPortSettlesBeforeConnected_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("watchdogWhileClosed");
    QTest::newRow("off and on at once") << "toggle" << false;
    QTest::newRow("off, watchdog, settle over, on") << "toggle" << true;
    QTest::newRow("opened by the save command") << "ensure" << true;
    QTest::newRow("another port chosen") << "change" << false;
}

void PortStateTest::openedPortSettlesBeforeConnected() {
    QFETCH(QString, how);
    QFETCH(bool, watchdogWhileClosed);
    LoadedLink f;
    f.connect();
    if (how != "change")
        QVERIFY(f.link.togglePort()); // closed
    if (watchdogWhileClosed) {
        f.system.fire();
        f.powerOn.fire(); // the settle period of the close is long over
    }
    f.state.RxBuffer = OnWire(ZeroStatusFrame()).left(120); // left from before the close
    if (how == "toggle")
        QVERIFY(f.link.togglePort());
    else if (how == "ensure")
        f.link.ensurePortOpen();
    else
        QVERIFY(f.link.changePort(4, nullptr, nullptr));
    QVERIFY(f.line.isOpen());
    QVERIFY(f.state.RxBuffer.isEmpty());

    // the router is silent: whatever the timers do, "Connected" never comes
    const int written = int(f.line.written.size());
    for (int n = 0; n < 3; ++n) {
        f.packetReady.fire();
        f.system.fire();
        f.powerOn.fire();
        QVERIFY(!f.link.connectedShown());
    }
    // the router speaks: a new settle period, then three unchanged frames
    f.system.stop();
    f.powerOn.restart();
    f.frame();
    QVERIFY(!f.link.connectedShown());
    f.powerOn.fire();
    f.frame();
    f.frame();
    QVERIFY(!f.link.connectedShown());
    QCOMPARE(int(f.line.written.size()), written);
    f.frame();
    QVERIFY(f.link.isConnected());
    QCOMPARE(int(f.line.written.size()), written + 1);
}

void PortStateTest::connectedIsLoggedOnlyWhenShown() {
    EventLogCapture log;
    LoadedLink f;
    f.connect();
    QVERIFY(f.link.togglePort()); // off
    QVERIFY(f.link.togglePort()); // and on again, the router silent
    f.system.fire();
    f.powerOn.fire();
    f.system.fire();
    QStringList link;
    for (const QString& line : log.lines()) {
        if (line.startsWith(QLatin1String("link: ")))
            link << line.mid(6);
    }
    QCOMPARE(link, (QStringList{
                       QStringLiteral("Port opened: /dev/ttyS0"),
                       QStringLiteral("Connected: /dev/ttyS0"),
                       QStringLiteral("Port closed: /dev/ttyS0"),
                       QStringLiteral("Waiting for the router: /dev/ttyS0"),
                       QStringLiteral("Port opened: /dev/ttyS0"),
                   }));
}

QTEST_GUILESS_MAIN(PortStateTest)
#include "tst_port_state.moc"
