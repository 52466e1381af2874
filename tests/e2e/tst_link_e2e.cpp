// The link core on a real serial port (QSerialPort on a pseudo-terminal) against the router
// simulator: settling, connecting, requests, lock and undo, a silent router, a closed port.

#include "LinkFakes.h"
#include "RealLink.h"
#include "SimulatorProcess.h"

#include <QElapsedTimer>
#include <QTest>

using namespace rove;
using namespace rove::test;

class LinkEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void followsAndCommandsTheRouter();
    void changingRouterDelaysTheConnection();
    void portToggledWhileTheRouterIsSilentShowsNoConnected();
};

void LinkEndToEndTest::followsAndCommandsTheRouter() {
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString device = sim.device();
    QVERIFY2(device.startsWith("/dev/"), qPrintable(device));
    RecordingView view;
    RealLink r(device, &view);
    QElapsedTimer sinceLoad;
    sinceLoad.start();
    r.load();
    QVERIFY(r.line.isOpen());
    QVERIFY(view.errors.isEmpty());

    // settle period, then three unchanged frames
    QVERIFY(!r.link.connectedShown());
    QTRY_VERIFY_WITH_TIMEOUT(r.link.isConnected(), 5000);
    QVERIFY(sinceLoad.elapsed() >= kPowerOnIntervalMs);
    QCOMPARE(view.connected, QList<bool>{true});

    // a request reaches the router and is confirmed
    RequestOnAllLayers(r.state, 9, 5);
    QTRY_VERIFY_WITH_TIMEOUT(
        !r.state.VideoPending[9] && !r.state.Audio1Pending[9] && !r.state.Audio2Pending[9], 3000);
    QCOMPARE(r.state.VideoSource[9], std::uint8_t(5));
    QCOMPARE(r.state.Audio2Source[9], std::uint8_t(5));
    QCOMPARE(sim.command("status 10"),
             QStringLiteral("ok dest 10 layer1 6 layer2 6 layer3 6 unlocked"));

    // only the enabled layer switches
    r.state.VideoRequest[3] = 7;
    r.state.VideoPending[3] = true;
    QTRY_VERIFY_WITH_TIMEOUT(!r.state.VideoPending[3], 3000);
    QCOMPARE(sim.command("status 4"),
             QStringLiteral("ok dest 4 layer1 8 layer2 1 layer3 1 unlocked"));

    // a lock toggle takes effect once, although it is sent until the router reports it
    r.state.LockRequest[6] = true;
    QTRY_VERIFY_WITH_TIMEOUT(r.state.DestinationLocked[6], 3000);
    QVERIFY(!r.state.LockRequest[6]);
    QTest::qWait(400);
    QVERIFY(r.state.DestinationLocked[6]);
    // a locked destination is not switched
    RequestOnAllLayers(r.state, 6, 11);
    QTest::qWait(400);
    QCOMPARE(r.state.VideoSource[6], std::uint8_t(0));
    QVERIFY(r.state.VideoPending[6]);
    r.state.VideoPending[6] = r.state.Audio1Pending[6] = r.state.Audio2Pending[6] = false;

    // an undo is carried by five frames and acts once: destination 9 goes back to source 0
    r.state.UndoCountdown[9] = 5;
    QTRY_VERIFY_WITH_TIMEOUT(r.state.VideoSource[9] == 0, 3000);
    QTest::qWait(600);
    QCOMPARE(r.state.VideoSource[9], std::uint8_t(0));
    QCOMPARE(r.state.Audio1Source[9], std::uint8_t(0));

    // a silent router: waiting 500 ms after the last frame, connected again when frames return
    const quint64 sentBefore = r.link.framesSent();
    QVERIFY(sim.command("silent 1500").startsWith("ok"));
    QElapsedTimer silence;
    silence.start();
    QTRY_VERIFY_WITH_TIMEOUT(!r.link.connectedShown(), 2000);
    QVERIFY(silence.elapsed() >= kSystemIntervalMs - 100);
    QTRY_VERIFY_WITH_TIMEOUT(r.link.isConnected(), 6000);
    QVERIFY(r.link.framesSent() > sentBefore);

    // a closed port stops all answers
    QVERIFY(r.link.togglePort());
    QVERIFY(!r.line.isOpen());
    QTRY_VERIFY_WITH_TIMEOUT(!r.link.connectedShown(), 2000);
    const quint64 sentClosed = r.link.framesSent();
    QTest::qWait(500);
    QCOMPARE(r.link.framesSent(), sentClosed);

    const QString stats = sim.stop();
    QVERIFY2(stats.contains("answered="), qPrintable(stats));
    qInfo("%s", qPrintable(stats));
}

void LinkEndToEndTest::changingRouterDelaysTheConnection() {
    // a router that reports non-zero crosspoints: the first decoded frame is a change, so a
    // second settle period follows before counting starts
    SimulatorProcess sim;
    QVERIFY2(sim.start({"--seed", "7"}), qPrintable(sim.errorText()));
    RealLink r(sim.device());
    QElapsedTimer sinceLoad;
    sinceLoad.start();
    r.load();
    QTRY_VERIFY_WITH_TIMEOUT(r.link.isConnected(), 6000);
    QVERIFY(sinceLoad.elapsed() >= 2 * kPowerOnIntervalMs);
    // the requests start equal to what the router reports
    QCOMPARE(r.state.VideoRequest, r.state.VideoSource);
    QCOMPARE(r.state.Audio2Request, r.state.Audio2Source);
    sim.stop();
}

void LinkEndToEndTest::portToggledWhileTheRouterIsSilentShowsNoConnected() {
    // Port Open off and on again on a real port, with the router silent: what the line held
    // from before never makes the link look connected
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    RecordingView view;
    RealLink r(sim.device(), &view);
    r.load();
    QTRY_VERIFY_WITH_TIMEOUT(r.link.isConnected(), 5000);
    QVERIFY(sim.command("silent 2500").startsWith("ok"));
    QVERIFY(r.link.togglePort()); // off: waiting at once
    QVERIFY(!r.link.connectedShown());
    QVERIFY(r.link.togglePort()); // on again
    QElapsedTimer sinceOpen;
    sinceOpen.start();
    for (int n = 0; n < 15; ++n) {
        QTest::qWait(100);
        QVERIFY2(!r.link.connectedShown(), qPrintable(QString::number(sinceOpen.elapsed())));
    }
    QCOMPARE(view.connected.last(), false);
    // the router speaks again: connected by itself, on its own frames
    QTRY_VERIFY_WITH_TIMEOUT(r.link.isConnected(), 6000);
    QVERIFY(sinceOpen.elapsed() >= 2000);
    sim.stop();
}

QTEST_GUILESS_MAIN(LinkEndToEndTest)
#include "tst_link_e2e.moc"
