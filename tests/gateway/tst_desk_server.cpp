// The desk server on loopback, with desktops played by scripted TCP clients that build their
// command frames byte by byte and read the status frames as the line carries them. The router
// behind the gateway is the faked link of the link tests, driven frame by frame.

#include "LoadedLink.h"
#include "ScriptedDesk.h"
#include "SilentClient.h"
#include "gateway/DeskServer.h"
#include "gateway/GatewaySession.h"

#include <QTest>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace rove;
using namespace rove::gateway;
using namespace rove::test;

namespace {

// A status frame of the router: every destination on source 0 but those given, on layer
// (1..3), destination (1..64) and source (1..64) as the operator counts them.
QByteArray RouterFrame(int layer = 0, int destination = 0, int source = 0, bool locked = false) {
    QByteArray f(290, char(128));
    if (layer > 0)
        f[(layer - 1) * 64 + destination - 1] = char(128 + source - 1);
    if (locked)
        f[64 + destination - 1] = char(f[64 + destination - 1] | 64);
    f[192] = char(255); // no panel
    return f;
}

constexpr int kWaitMs = kDeskWaitMs;

struct Gateway : LoadedLink {
    GatewaySession session{link};
    std::unique_ptr<DeskServer> server;

    explicit Gateway(DeskServerOptions options = {}) {
        Desk::sentTotal = 0;
        options.port = 0;
        server = std::make_unique<DeskServer>(session, options);
        QString error;
        if (!server->start(&error))
            qFatal("%s", qPrintable(error));
        connect();
    }
    // The router's next frame, once the server has read what the desks sent.
    void report(const QByteArray& status = RouterFrame()) {
        for (int i = 0; i < kWaitMs / 5 && server->bytesRead() < Desk::sentTotal; ++i)
            QTest::qWait(5);
        QCOMPARE(server->bytesRead(), Desk::sentTotal);
        frame(status);
    }
    QByteArray answer() const { return line.written.last(); }
    bool waitForClients(int n) {
        for (int i = 0; i < kWaitMs / 5 && server->clientCount() != n; ++i)
            QTest::qWait(5);
        return server->clientCount() == n;
    }
};

} // namespace

class DeskServerTest : public QObject {
    Q_OBJECT
private slots:
    void aRouteAskedByOneDeskReachesTheRouterAndEveryDeskSeesIt();
    void garbageAndBrokenFramesAreSkipped();
    void aStreamWithNoFrameIsReadAndForgotten();
    void aFloodingDeskIsBoundedAndHoldsBackNoOther();
    void addressesOutsideTheAllowListAreClosedAtOnce();
    void connectionsPastTheMostClientsAreRefused();
    void manyDesksConnectingAtOnceAreAllTaken();
    void aDeskThatNeverReadsIsDropped();
    void oneDeskAtATimeHoldsThePanelTransfer();
    void aDeskDroppingMidFrameLeavesTheOthersServed();
};

void DeskServerTest::aRouteAskedByOneDeskReachesTheRouterAndEveryDeskSeesIt() {
    Gateway g;
    Desk a, b;
    QVERIFY(a.connectTo(g.server->port()) && b.connectTo(g.server->port()));
    QVERIFY(g.waitForClients(2));
    g.report();
    QCOMPARE(a.statusFrame(), OnWire(RouterFrame()));
    QCOMPARE(b.statusFrame(), OnWire(RouterFrame()));

    a.send(CommandBytes().ask(2, 10, 6).bytes); // source 6 to destination 10 on layer 2
    g.report();
    QCOMPARE(std::uint8_t(g.answer()[1 + 64 + 9]), std::uint8_t(192 + 5));
    a.send(CommandBytes().ask(2, 10, 6).bytes); // repeated until carried out: asked once
    g.report(RouterFrame(2, 10, 6));
    QCOMPARE(g.session.inFlight(), 0);
    QCOMPARE(g.session.queue().waiting(), 0);
    for (Desk* desk : {&a, &b}) {
        const QByteArray seen =
            desk->statusFrame([](const QByteArray& f) { return Reported(f, 2, 10) == 6; });
        QCOMPARE(Reported(seen, 2, 10), 6);
    }
    QCOMPARE(std::uint8_t(g.answer()[1 + 64 + 9]), std::uint8_t(128 + 5)); // no longer pending
}

void DeskServerTest::garbageAndBrokenFramesAreSkipped() {
    Gateway g;
    Desk a;
    QVERIFY(a.connectTo(g.server->port()));
    QVERIFY(g.waitForClients(1));
    QByteArray bad = CommandBytes().bytes;
    bad[194] = char(7); // no write flag
    a.send(QByteArray("garbage") + CommandBytes().bytes.left(150) + bad + QByteArray(3000, 'x') +
           CommandBytes().lockToggle(5).bytes);
    g.report();
    QCOMPARE(std::uint8_t(g.answer()[5]), std::uint8_t(40));
    QCOMPARE(g.server->clientCount(), 1);
}

void DeskServerTest::aStreamWithNoFrameIsReadAndForgotten() {
    Gateway g;
    Desk a;
    QVERIFY(a.connectTo(g.server->port()));
    QVERIFY(g.waitForClients(1));
    // 50 MB without a marker, written as the server takes it
    const QByteArray noise(1024 * 1024, char(0x55));
    for (int mb = 0; mb < 50; ++mb) {
        a.send(noise);
        for (int i = 0; i < 1000 && a.socket.bytesToWrite() > 0; ++i)
            QTest::qWait(1);
    }
    a.send(CommandBytes().ask(3, 64, 64).bytes);
    g.report();
    QCOMPARE(std::uint8_t(g.answer()[1 + 128 + 63]), std::uint8_t(192 + 63));
    QCOMPARE(g.server->clientCount(), 1);
}

void DeskServerTest::aFloodingDeskIsBoundedAndHoldsBackNoOther() {
    Gateway g;
    Desk flood, other;
    QVERIFY(flood.connectTo(g.server->port()) && other.connectTo(g.server->port()));
    QVERIFY(g.waitForClients(2));
    // 10 000 requests for destination 1, each frame asking for another source than the one before
    QByteArray frames;
    for (int n = 0; n < 10000; ++n)
        frames += CommandBytes().ask(1, 1, 2 + n % 63).bytes;
    flood.send(frames);
    other.send(CommandBytes().ask(1, 2, 7).bytes);
    g.report();
    QCOMPARE(g.session.queue().waiting(), RequestQueue::kClientLimit - 1); // one went out
    QCOMPARE(std::uint8_t(g.answer()[2]), std::uint8_t(192 + 6)); // the other desk's, at once
    QCOMPARE(std::uint8_t(g.answer()[1]), std::uint8_t(192 + 1)); // the flood's first
    QCOMPARE(g.server->clientCount(), 2);
}

void DeskServerTest::addressesOutsideTheAllowListAreClosedAtOnce() {
    DeskServerOptions options;
    QVERIFY(options.allow.add("10.0.0.0/8"));
    Gateway g(options);
    Desk a;
    QVERIFY(a.connectTo(g.server->port()));
    QVERIFY(a.closedByServer());
    QCOMPARE(g.server->clientCount(), 0);
}

void DeskServerTest::connectionsPastTheMostClientsAreRefused() {
    DeskServerOptions options;
    options.maxClients = 2;
    Gateway g(options);
    Desk a, b, c;
    QVERIFY(a.connectTo(g.server->port()) && b.connectTo(g.server->port()));
    QVERIFY(g.waitForClients(2));
    QVERIFY(c.connectTo(g.server->port()));
    QVERIFY(c.closedByServer());
    QCOMPARE(g.server->clientCount(), 2);
    a.socket.disconnectFromHost();
    QVERIFY(g.waitForClients(1));
    Desk d; // room again
    QVERIFY(d.connectTo(g.server->port()));
    QVERIFY(g.waitForClients(2));
}

void DeskServerTest::manyDesksConnectingAtOnceAreAllTaken() {
    Gateway g; // as after a restart of the gateway: every desk connects again at once
    std::vector<std::unique_ptr<QTcpSocket>> desks;
    for (int i = 0; i < 250; ++i) {
        desks.push_back(std::make_unique<QTcpSocket>());
        desks.back()->connectToHost(QHostAddress::LocalHost, g.server->port());
    }
    QVERIFY(QTest::qWaitFor([&] { return g.server->clientCount() == 250; }, 2000));
    for (const auto& desk : desks)
        QCOMPARE(desk->state(), QAbstractSocket::ConnectedState);
}

void DeskServerTest::aDeskThatNeverReadsIsDropped() {
    DeskServerOptions options;
    options.outputLimit = 64 * 1024;
    Gateway g(options);
    const int fd = SilentClient(g.server->port()); // it never reads
    QVERIFY(fd >= 0);
    Desk reader;
    QVERIFY(reader.connectTo(g.server->port()));
    QVERIFY(g.waitForClients(2));
    for (int n = 0; n < 20000 && g.server->clientCount() == 2; ++n) {
        g.frame(RouterFrame());
        if (n % 50 == 0)
            QCoreApplication::processEvents();
    }
    ::close(fd);
    QCOMPARE(g.server->clientCount(), 1); // the reader is still served
    QVERIFY(!reader.statusFrame().isEmpty());
}

void DeskServerTest::oneDeskAtATimeHoldsThePanelTransfer() {
    Gateway g;
    Desk a, b;
    QVERIFY(a.connectTo(g.server->port()) && b.connectTo(g.server->port()));
    QVERIFY(g.waitForClients(2));
    const auto panelPart = [&] { return g.answer().mid(193, 2); };
    const QByteArray idle("\x80\x80", 2);
    a.send(CommandBytes().bytes); // idle desktops: panel 0, no write
    b.send(CommandBytes().panel(127, false).bytes);
    g.report();
    QCOMPARE(panelPart(), idle);
    a.send(CommandBytes().panel(3, true).bytes); // a writes panel 4
    b.send(CommandBytes().panel(0, true).bytes); // b would write panel 1: not passed on
    g.report();
    QCOMPARE(panelPart(), QByteArray("\x83\x81", 2));
    const std::optional<ClientId> holder = g.server->panelHolder();
    QVERIFY(holder);
    a.send(CommandBytes().panel(127, false).bytes); // a closes its editor
    g.report();
    b.send(CommandBytes().panel(0, true).bytes);
    g.report();
    QCOMPARE(panelPart(), QByteArray("\x80\x81", 2));
    QVERIFY(g.server->panelHolder() && g.server->panelHolder() != holder); // b holds it now
    b.socket.disconnectFromHost(); // leaving ends the transfer
    QVERIFY(g.waitForClients(1));
    g.report();
    QCOMPARE(panelPart(), idle);
}

void DeskServerTest::aDeskDroppingMidFrameLeavesTheOthersServed() {
    Gateway g;
    Desk a, b;
    QVERIFY(a.connectTo(g.server->port()) && b.connectTo(g.server->port()));
    QVERIFY(g.waitForClients(2));
    a.send(CommandBytes().ask(1, 1, 2).bytes.left(100));
    a.socket.abort();
    QVERIFY(g.waitForClients(1));
    Desk::sentTotal = g.server->bytesRead(); // a's bytes may have been read or not
    b.send(CommandBytes().ask(1, 2, 3).bytes);
    g.report();
    QCOMPARE(std::uint8_t(g.answer()[1]), std::uint8_t(128)); // nothing of a's half frame
    QCOMPARE(std::uint8_t(g.answer()[2]), std::uint8_t(192 + 2));
    QVERIFY(!b.statusFrame().isEmpty());
}

QTEST_GUILESS_MAIN(DeskServerTest)
#include "tst_desk_server.moc"
