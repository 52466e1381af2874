// SW-P-08 clients of the running gateway: names of every length and a rename told to every
// client, stored as the desktop keeps names; clients that flood garbage or never read are
// bounded; connections outside the allow-list or past the most clients are refused and logged.

#include "Swp08Rig.h"
#include "names/Names.h"

#include <QTest>

using namespace rove;
using namespace rove::test;

class Swp08ClientsTest : public QObject {
    Q_OBJECT
private slots:
    void namesOfEveryLengthAndARenameToldToEveryone();
    void clientsThatFloodOrNeverReadAreBounded();
    void refusedConnections_data();
    void refusedConnections();
    void aPortInUseEndsTheGateway();
};

void Swp08ClientsTest::namesOfEveryLengthAndARenameToldToEveryone() {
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

void Swp08ClientsTest::clientsThatFloodOrNeverReadAreBounded() {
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

void Swp08ClientsTest::refusedConnections_data() {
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

void Swp08ClientsTest::refusedConnections() {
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

void Swp08ClientsTest::aPortInUseEndsTheGateway() {
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
    RunningGateway gateway;
    QVERIFY(gateway.start(
        {"--port", "/dev/null", "--swp08-port", QString::number(taken.serverPort())}));
    QVERIFY(gateway.process.waitForFinished(kDeskWaitMs));
    QCOMPARE(gateway.process.exitCode(), 1);
    const QString log = QString::fromLocal8Bit(gateway.process.readAllStandardError());
    QVERIFY2(
        log.contains(
            QStringLiteral("SW-P-08 server cannot listen on 127.0.0.1:%1").arg(taken.serverPort())),
        qPrintable(log));
}

QTEST_GUILESS_MAIN(Swp08ClientsTest)
#include "tst_swp08_clients.moc"
