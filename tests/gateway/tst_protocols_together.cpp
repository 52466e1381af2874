// The three protocols of the gateway on one router, each client written from its protocol's
// description alone: what a Videohub client does, an SW-P-08 client and a desk see, and the
// other way round (routes, locks and names), whoever asked.

#include "ScriptedDesk.h"
#include "Swp08Client.h"
#include "videohub/VideohubGateway.h"

#include <QTest>

using namespace rove::test;

namespace {

// The Videohub servers, SW-P-08 and the desks' server on one gateway.
struct AllProtocols : Videohubs {
    quint16 swp08 = FreePort();
    bool start() { return Videohubs::start({"--swp08-port", QString::number(swp08)}); }
    bool connect(Swp08Client& client) {
        return QTest::qWaitFor(
            [&] {
                if (client.connectTo(swp08))
                    return true;
                client.socket.abort();
                return false;
            },
            kDeskWaitMs);
    }
};

bool Sees(Swp08Client& client, const QByteArray& message) {
    return client.waitFor([&](const QByteArray& m) { return m == message; }) == message;
}

} // namespace

class ProtocolsTogetherTest : public QObject {
    Q_OBJECT
private slots:
    void routesReachEveryProtocol();
    void locksAreOneLockInEveryView();
    void aRenameReachesEveryProtocol();
};

void ProtocolsTogetherTest::routesReachEveryProtocol() {
    AllProtocols g;
    QVERIFY(g.start());
    VideohubClient video, audio1;
    QVERIFY(g.join(video, 0) && g.join(audio1, 1));
    Swp08Client swp;
    QVERIFY(g.connect(swp));
    Desk desk;
    QVERIFY(g.gateway.connect(desk));

    // a Videohub take on audio ch 1: SW-P-08 hears 04 on level 1, the desk sees the layer
    audio1.send("VIDEO OUTPUT ROUTING:\n4 7\n\n");
    QCOMPARE(audio1.reply(), QByteArray("ACK"));
    QVERIFY(Sees(swp, Bytes({0x04, 0x01, 0x00, 4, 7})));
    QVERIFY(
        !desk.statusFrame([](const QByteArray& f) { return Reported(f, 2, 5) == 8; }).isEmpty());
    QCOMPARE(video.routes.value(4), 0); // another level

    // an SW-P-08 connect on level 0: the video level's clients see it, audio ch 1 does not
    QVERIFY(swp.ask(Bytes({0x02, 0x00, 0x00, 5, 9})));
    QVERIFY(video.waitFor([&] { return video.routes.value(5) == 9; }, kRouterWaitMs));
    QCOMPARE(audio1.routes.value(5), 0);

    // a desk's route on layer 3 reaches both
    desk.send(CommandBytes().ask(3, 10, 20).bytes);
    QVERIFY(Sees(swp, Bytes({0x04, 0x02, 0x00, 9, 19})));
}

void ProtocolsTogetherTest::locksAreOneLockInEveryView() {
    AllProtocols g;
    QVERIFY(g.start());
    VideohubClient locker, other;
    QVERIFY(g.join(locker, 0, QHostAddress("127.0.0.2")));
    QVERIFY(g.join(other, 2, QHostAddress("127.0.0.3")));
    Swp08Client swp;
    QVERIFY(g.connect(swp));

    // a Videohub lock is a protect of the router's on every SW-P-08 level (device 1021, a
    // Videohub client), and L for another Videohub address on any level
    locker.send("VIDEO OUTPUT LOCKS:\n5 O\n\n");
    QCOMPARE(locker.reply(), QByteArray("ACK"));
    for (int level = 0; level < 3; ++level)
        QVERIFY(Sees(swp, Bytes({0x0D, level, 2, 0x07, 5, 125})));
    QVERIFY(locker.waitFor([&] { return locker.locks.value(5) == 'O'; }));
    QVERIFY(other.waitFor([&] { return other.locks.value(5) == 'L'; }));
    // SW-P-08 cannot route through it
    QVERIFY(swp.ask(Bytes({0x02, 0x01, 0x00, 5, 30})));
    QCOMPARE(swp.waitForCode(0x03), Bytes({0x03, 0x01, 0x00, 5, 0}));

    // an SW-P-08 protect is L for every Videohub client, whose route to it is refused
    QVERIFY(swp.ask(Bytes({0x0C, 0x00, 0x00, 8, 3})));
    QVERIFY(other.waitFor([&] { return other.locks.value(8) == 'L'; }, kRouterWaitMs));
    QVERIFY(locker.waitFor([&] { return locker.locks.value(8) == 'L'; }));
    other.send("VIDEO OUTPUT ROUTING:\n8 1\n\n");
    QCOMPARE(other.reply(), QByteArray("NAK"));
    // a force unlock from Videohub frees it for everyone, SW-P-08 told it is free
    other.send("VIDEO OUTPUT LOCKS:\n8 F\n\n");
    QCOMPARE(other.reply(), QByteArray("ACK"));
    QVERIFY(Sees(swp, Bytes({0x0F, 0x00, 0, 0x00, 8, 0})));
    QVERIFY(locker.waitFor([&] { return locker.locks.value(8) == 'U'; }));
}

void ProtocolsTogetherTest::aRenameReachesEveryProtocol() {
    AllProtocols g;
    QVERIFY(g.start());
    VideohubClient video, data;
    QVERIFY(g.join(video, 0) && g.join(data, 2));
    Swp08Client swp;
    QVERIFY(g.connect(swp));

    const QString name = QStringLiteral("Camera <3> & co");
    video.send("INPUT LABELS:\n2 " + name.toUtf8() + "\n\n");
    QCOMPARE(video.reply(), QByteArray("ACK"));
    QVERIFY(data.waitFor([&] { return data.inputLabels.value(2) == name; }));
    QVERIFY(!swp.waitForCode(0x1E).isEmpty());
    // the 32-character name of source 3 (item 2, counted in 256s)
    swp.send(Bytes({0x65, 0x00, 0x04, 0x00, 0x02}));
    const QByteArray names = swp.waitForCode(0x6A);
    QVERIFY2(names.contains(name.toLatin1().leftJustified(32, ' ')), names.toHex(' '));
    // an SW-P-08 rename (75, destinations, 8 characters) reaches the Videohub labels
    QVERIFY(swp.ask(Bytes({0x75, 0x02, 0x01, 0x00, 0x00, 0x00, 0x09, 0x01}) + "MCR out "));
    QVERIFY(video.waitFor([&] { return video.outputLabels.value(9).trimmed() == "MCR out"; }));
    QVERIFY(data.waitFor([&] { return data.outputLabels.value(9).trimmed() == "MCR out"; }));
}

QTEST_GUILESS_MAIN(ProtocolsTogetherTest)
#include "tst_protocols_together.moc"
