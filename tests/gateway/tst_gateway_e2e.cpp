// rove-vodev-gateway as it runs: the router simulator on a pseudo-terminal, the gateway on its
// line, and desktops: scripted TCP clients, and the application's own link on "tcp://" as the
// desktop wires it, unchanged. A route, a lock or an undo one desk asks for reaches the router
// and every desk sees it; the command line and a clean stop on SIGTERM.

#include "RealLink.h"
#include "RunningGateway.h"
#include "ScriptedDesk.h"
#include "SimulatorProcess.h"
#include "link/Requests.h"
#include "names/Names.h"
#include "settings/SettingsStore.h"

#include <QProcess>
#include <QTest>
#include <csignal>

using namespace rove;
using namespace rove::test;

class GatewayEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void aRouteAskedByOneDeskReachesTheRouterAndBothSeeIt();
    void twoDesktopLinksRouteLockAndUndoTheSameRouter();
    void desktopsComeBackAfterTheRouterAndTheGatewayWereGone();
    void commandLine_data();
    void commandLine();
};

void GatewayEndToEndTest::aRouteAskedByOneDeskReachesTheRouterAndBothSeeIt() {
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    RunningGateway gateway;
    // a name in the gateway's settings, in the desktop's key: the log names the route with it
    QVERIFY(
        SettingsStore(gateway.config.filePath(QStringLiteral("rove-vodev/gateway.ini")))
            .write(QStringLiteral("Properties"), SourceNameKey(5), QStringLiteral("Cam <6> & co")));
    QVERIFY(gateway.start({"--port", sim.device()}));
    Desk a, b;
    QVERIFY(gateway.connect(a) && gateway.connect(b));
    // the desks see the router once the gateway has settled on it
    QElapsedTimer waited;
    waited.start();
    QByteArray seen;
    while (seen.isEmpty() && waited.elapsed() < kRouterWaitMs)
        seen = a.statusFrame();
    QCOMPARE(seen.size(), 291);
    QCOMPARE(Reported(seen, 1, 10), 1);

    // desk a asks for source 6 on destination 10, layer 1, as a desktop does until it sees it
    const auto showsRoute = [](const QByteArray& f) { return Reported(f, 1, 10) == 6; };
    QByteArray aSaw;
    for (int n = 0; n < 20 && aSaw.isEmpty(); ++n) {
        a.send(CommandBytes().ask(1, 10, 6).bytes);
        const QByteArray f = a.statusFrame();
        if (!f.isEmpty() && showsRoute(f))
            aSaw = f;
    }
    QVERIFY(!aSaw.isEmpty());
    QVERIFY(showsRoute(b.statusFrame(showsRoute)));
    QCOMPARE(sim.command("status 10"),
             QStringLiteral("ok dest 10 layer1 6 layer2 1 layer3 1 unlocked"));

    // a clean stop: the desks are closed, the gateway ends with status 0
    ::kill(static_cast<pid_t>(gateway.process.processId()), SIGTERM);
    QVERIFY(gateway.process.waitForFinished(kDeskWaitMs));
    QCOMPARE(gateway.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(gateway.process.exitCode(), 0);
    QVERIFY(a.closedByServer() && b.closedByServer());
    const QString log = QString::fromLocal8Bit(gateway.process.readAllStandardError());
    QVERIFY2(
        log.contains(QStringLiteral("<6>")) &&
            log.contains(QStringLiteral(
                "asks for route source 6 \"Cam <6> & co\" to destination 10 \"Destination  10\"")),
        qPrintable(log.right(2000)));
    QVERIFY(log.contains(QStringLiteral("stopped")));
}

void GatewayEndToEndTest::twoDesktopLinksRouteLockAndUndoTheSameRouter() {
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    RunningGateway gateway;
    QVERIFY(gateway.start({"--port", sim.device()}));
    Desk probe; // the desktops open their line once the gateway listens
    QVERIFY(gateway.connect(probe));
    probe.socket.abort();
    const QString device = QStringLiteral("tcp://127.0.0.1:%1").arg(gateway.port);
    RealLink a(device), b(device);
    QVERIFY(a.settingsWritten && b.settingsWritten);
    a.load();
    b.load();
    QVERIFY(QTest::qWaitFor([&] { return a.link.isConnected() && b.link.isConnected(); },
                            kRouterWaitMs));

    // a routes source 6 to destination 10 on every layer
    RequestConnection(a.state, 5, 9);
    QVERIFY(QTest::qWaitFor(
        [&] {
            return b.state.VideoSource[9] == 5 && b.state.Audio1Source[9] == 5 &&
                   b.state.Audio2Source[9] == 5;
        },
        kDeskWaitMs));
    QCOMPARE(sim.command("status 10"),
             QStringLiteral("ok dest 10 layer1 6 layer2 6 layer3 6 unlocked"));
    QVERIFY(QTest::qWaitFor([&] { return !a.state.VideoPending[9]; }, kDeskWaitMs));

    // b locks it, a sees the lock; a unlocks it (allowed, as on the line)
    ToggleLockRequest(b.state, 9);
    QVERIFY(QTest::qWaitFor([&] { return a.state.DestinationLocked[9]; }, kDeskWaitMs));
    QCOMPARE(sim.command("status 10"),
             QStringLiteral("ok dest 10 layer1 6 layer2 6 layer3 6 locked"));
    ToggleLockRequest(a.state, 9);
    QVERIFY(QTest::qWaitFor(
        [&] { return !a.state.DestinationLocked[9] && !b.state.DestinationLocked[9]; },
        kDeskWaitMs));

    // b undoes the route: both see destination 10 back on source 1
    QVERIFY(RequestUndo(b.state, 9));
    QVERIFY(QTest::qWaitFor([&] { return a.state.VideoSource[9] == 0; }, kDeskWaitMs));
    QCOMPARE(sim.command("status 10"),
             QStringLiteral("ok dest 10 layer1 1 layer2 1 layer3 1 unlocked"));
    QVERIFY(a.link.isConnected() && b.link.isConnected());
}

void GatewayEndToEndTest::desktopsComeBackAfterTheRouterAndTheGatewayWereGone() {
    SimulatorProcess sim; // behind a serial device server, which can drop the gateway's line
    QVERIFY2(sim.start({"--tcp", "0"}), qPrintable(sim.errorText()));
    auto gateway = std::make_unique<RunningGateway>();
    const quint16 port = gateway->port;
    QVERIFY(gateway->start({"--port", sim.device()}));
    Desk probe;
    QVERIFY(gateway->connect(probe));
    probe.socket.abort();
    RealLink a(QStringLiteral("tcp://127.0.0.1:%1").arg(port));
    a.load();
    QVERIFY(QTest::qWaitFor([&] { return a.link.isConnected(); }, kRouterWaitMs));

    // the router's line drops: the gateway falls silent, the desktop waits, and both come back
    QCOMPARE(sim.command("hangup"), QStringLiteral("ok hung up"));
    QVERIFY(QTest::qWaitFor([&] { return !a.link.isConnected(); }, kDeskWaitMs));
    QVERIFY(QTest::qWaitFor([&] { return a.link.isConnected(); }, kRouterWaitMs));
    RequestConnection(a.state, 2, 3);
    QVERIFY(QTest::qWaitFor([&] { return a.state.Audio1Source[3] == 2; }, kDeskWaitMs));

    // the gateway stops and starts again on its port: the desktop reconnects by itself
    ::kill(static_cast<pid_t>(gateway->process.processId()), SIGTERM);
    QVERIFY(gateway->process.waitForFinished(kDeskWaitMs));
    QVERIFY(QTest::qWaitFor([&] { return !a.link.isConnected(); }, kDeskWaitMs));
    gateway = std::make_unique<RunningGateway>(port);
    QVERIFY(gateway->start({"--port", sim.device()}));
    QVERIFY(QTest::qWaitFor([&] { return a.link.isConnected(); }, kRouterWaitMs));
    QCOMPARE(a.state.Audio1Source[3], std::uint8_t(2));
}

void GatewayEndToEndTest::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--desk-port <N>";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "rove-vodev-gateway 0.";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "Unknown option 'bogus'";
    QTest::newRow("an argument") << QStringList{"extra"} << 2 << "Unexpected argument 'extra'";
    QTest::newRow("bad subnet") << QStringList{"--allow", "10.0.0.0/40"} << 2 << "not a subnet";
    QTest::newRow("bad port") << QStringList{"--desk-port", "70000"} << 2 << "not a port number";
}

void GatewayEndToEndTest::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, output);
    QProcess p;
    p.start(QStringLiteral(ROVE_GATEWAY_PATH), arguments);
    QVERIFY(p.waitForFinished(kDeskWaitMs));
    QCOMPARE(p.exitCode(), status);
    const QString text =
        QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    QVERIFY2(text.contains(output), qPrintable(text));
}

QTEST_GUILESS_MAIN(GatewayEndToEndTest)
#include "tst_gateway_e2e.moc"
