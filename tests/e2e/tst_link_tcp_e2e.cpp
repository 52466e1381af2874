// The application's link to a router behind a serial device server: the simulator serves its line
// on a TCP port and the link opens "tcp://127.0.0.1:PORT" through the same line as a serial port.
// It connects, routes, survives the server dropping the connection and reconnects by itself;
// connection failures give the serial port's kind of error text.

#include "LinkFakes.h"
#include "RealLink.h"
#include "SimulatorProcess.h"
#include "link/TcpLine.h"

#include <QTest>

using namespace rove;
using namespace rove::test;

class LinkTcpEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void routesAndReconnectsAfterADroppedConnection();
    void connectionFailuresAreReportedLikeSerialOnes_data();
    void connectionFailuresAreReportedLikeSerialOnes();
    void deviceTextsThatNameANetworkLine_data();
    void deviceTextsThatNameANetworkLine();
};

void LinkTcpEndToEndTest::routesAndReconnectsAfterADroppedConnection() {
    SimulatorProcess sim;
    QVERIFY2(sim.start({"--tcp", "0"}), qPrintable(sim.errorText()));
    QVERIFY2(sim.device().startsWith("tcp://127.0.0.1:"), qPrintable(sim.device()));
    RecordingView view;
    RealLink r(sim.device(), &view);
    r.load();
    QVERIFY(r.line.isOpen());
    QVERIFY2(view.errors.isEmpty(), qPrintable(view.errors.join("\n")));
    QTRY_VERIFY_WITH_TIMEOUT(r.link.isConnected(), 5000);

    RequestOnAllLayers(r.state, 9, 5);
    QTRY_VERIFY_WITH_TIMEOUT(!r.state.VideoPending[9] && !r.state.Audio2Pending[9], 3000);
    QCOMPARE(sim.command("status 10"),
             QStringLiteral("ok dest 10 layer1 6 layer2 6 layer3 6 unlocked"));

    // the server drops the connection: the line is closed, the window told, and the link
    // connects again by itself
    QCOMPARE(sim.command("hangup"), QStringLiteral("ok hung up"));
    QTRY_VERIFY_WITH_TIMEOUT(!view.lost.isEmpty(), 2000);
    QVERIFY2(view.lost.first().startsWith(sim.device() + ": "), qPrintable(view.lost.first()));
    QVERIFY(view.portOpen.contains(false));
    QVERIFY(r.link.reopening());
    QTRY_VERIFY_WITH_TIMEOUT(r.line.isOpen(), 3000);
    QVERIFY(!view.lostShown);
    QCOMPARE(view.portOpen.last(), true);
    QTRY_VERIFY_WITH_TIMEOUT(r.link.isConnected(), 5000);
    QVERIFY(view.errors.isEmpty()); // no message box at any point

    // and routes again
    RequestOnAllLayers(r.state, 3, 12);
    QTRY_VERIFY_WITH_TIMEOUT(!r.state.VideoPending[3] && !r.state.Audio2Pending[3], 3000);
    QCOMPARE(sim.command("status 4"),
             QStringLiteral("ok dest 4 layer1 13 layer2 13 layer3 13 unlocked"));
    const QString stats = sim.stop();
    QVERIFY2(stats.contains("routed=6"), qPrintable(stats)); // two requests on three layers
}

void LinkTcpEndToEndTest::connectionFailuresAreReportedLikeSerialOnes_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("reason");
    // a port nobody listens on: the simulator's, after it has ended
    QString closedPort;
    {
        SimulatorProcess sim;
        if (sim.start({"--tcp", "0"}))
            closedPort = sim.device();
        sim.stop();
    }
    QTest::newRow("connection refused") << closedPort << "refused";
    QTest::newRow("no port") << "tcp://127.0.0.1"
                             << "tcp://HOST:PORT";
    QTest::newRow("port out of range") << "tcp://127.0.0.1:70000"
                                       << "tcp://HOST:PORT";
    QTest::newRow("no host") << "tcp://:4001"
                             << "tcp://HOST:PORT";
}

void LinkTcpEndToEndTest::connectionFailuresAreReportedLikeSerialOnes() {
    QFETCH(QString, device);
    QFETCH(QString, reason);
    QVERIFY(!device.isEmpty());
    RecordingView view;
    RealLink r(device, &view);
    r.load();
    QVERIFY(!r.line.isOpen());
    QCOMPARE(view.errors.size(), 1);
    const QString text = view.errors.first();
    QVERIFY2(text.startsWith(QStringLiteral("The serial port %1 cannot be opened: ").arg(device)),
             qPrintable(text));
    QVERIFY2(text.contains(reason, Qt::CaseInsensitive), qPrintable(text));
    QCOMPARE(view.portOpen, QList<bool>{false});
    QVERIFY(!r.link.reopening()); // a failed open by the operator is no loss
}

void LinkTcpEndToEndTest::deviceTextsThatNameANetworkLine_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("address") << "tcp://192.168.1.20:4001" << true << "192.168.1.20" << 4001;
    QTest::newRow("name, upper case scheme")
        << "TCP://ser2net.local:3001" << true << "ser2net.local" << 3001;
    QTest::newRow("IPv6") << "tcp://[::1]:4001" << true << "::1" << 4001;
    QTest::newRow("serial device") << "/dev/ttyUSB0" << false << "" << 0;
    QTest::newRow("a path in the address") << "tcp://host:4001/x" << true << "" << 0;
}

void LinkTcpEndToEndTest::deviceTextsThatNameANetworkLine() {
    QFETCH(QString, device);
    QFETCH(bool, network);
    QFETCH(QString, host);
    QFETCH(int, port);
    QCOMPARE(IsTcpDevice(device), network);
    QString parsedHost;
    quint16 parsedPort = 0;
    QCOMPARE(ParseTcpDevice(device, &parsedHost, &parsedPort), !host.isEmpty());
    if (!host.isEmpty()) {
        QCOMPARE(parsedHost, host);
        QCOMPARE(int(parsedPort), port);
    }
}

QTEST_GUILESS_MAIN(LinkTcpEndToEndTest)
#include "tst_link_tcp_e2e.moc"
