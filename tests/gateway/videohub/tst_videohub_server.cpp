// The Videohub servers of the three levels on loopback, with clients played by the reference
// client, and the router behind the gateway the faked link of the link tests, driven frame by
// frame: the prelude before and after the router is heard, a take in one command frame and
// its report on its level alone, renames on every level, and every bound: lines, blocks, the
// most clients, the allow-list and a client that never reads.

#include "LoadedLink.h"
#include "SilentClient.h"
#include "VideohubClient.h"
#include "gateway/GatewaySession.h"
#include "gateway/videohub/VideohubServer.h"
#include "names/NameBook.h"
#include "settings/SettingsStore.h"

#include <QTemporaryDir>
#include <QTest>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace rove;
using namespace rove::gateway;
using namespace rove::test;
namespace vh = rove::gateway::videohub;

namespace {

struct Gateway : LoadedLink {
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("gateway.ini"))};
    NameBook names{settings};
    GatewaySession session{link};
    std::array<std::unique_ptr<vh::Server>, 3> servers;

    explicit Gateway(vh::ServerOptions options = {}, bool routerHeard = true) {
        session.setNameBook(&names);
        options.port = 0;
        for (int level = 0; level < 3; ++level) {
            options.level.level = level;
            servers[level] = std::make_unique<vh::Server>(session, options);
            QString error;
            if (!servers[level]->start(&error))
                qFatal("%s", qPrintable(error));
        }
        if (routerHeard)
            connect();
    }
    quint16 port(int level) const { return servers[level]->port(); }
    bool waitForClients(int level, int n) {
        return QTest::qWaitFor([&] { return servers[level]->clientCount() == n; }, kVideohubWaitMs);
    }
    QByteArray answer() const { return line.written.last(); }
};

// A client of a level with its prelude read.
bool Join(VideohubClient& client, Gateway& g, int level) {
    return client.connectTo(g.port(level)) && client.waitForPrelude();
}

qsizetype Count(const QList<VideohubBlock>& blocks, const QByteArray& header) {
    return Headers(blocks).count(header);
}

} // namespace

class VideohubServerTest : public QObject {
    Q_OBJECT
private slots:
    void thePreludeWaitsForTheRouter();
    void aTakeGoesOutInOneFrameAndIsToldOnItsLevel();
    void aRenameIsToldOnEveryLevel();
    void inputPastItsBoundsEndsTheConnection_data();
    void inputPastItsBoundsEndsTheConnection();
    void connectionsPastTheMostClientsOrNotAllowedAreClosed();
    void aClientThatNeverReadsIsDroppedAndNoOther();
    void aClientSilentPastTheIdleLimitIsDroppedAndAPingingOneStays();
};

void VideohubServerTest::thePreludeWaitsForTheRouter() {
    Gateway g({}, false);
    VideohubClient a;
    QVERIFY(Join(a, g, 2));
    QCOMPARE(Headers(a.blocks),
             (QList<QByteArray>{"PROTOCOL PREAMBLE:", "VIDEOHUB DEVICE:", "END PRELUDE:"}));
    QCOMPARE(a.device.value("Device present"), QByteArray("false"));
    a.send("VIDEO OUTPUT ROUTING:\n0 1\n\n");
    QCOMPARE(a.reply(), QByteArray("NAK"));
    a.preludeEnded = false;
    g.connect(); // the router heard: the whole prelude
    QVERIFY(a.waitForPrelude());
    QCOMPARE(a.device.value("Device present"), QByteArray("true"));
    QCOMPARE(a.device.value("Model name"), QByteArray("Rove Vodev 64x64 (audio 2)"));
    QCOMPARE(a.inputLabels.size(), 64);
    QCOMPARE(a.outputLabels.size(), 64);
    QCOMPARE(a.routes.size(), 64);
    QCOMPARE(a.locks.size(), 64);

    g.system.fire(); // 500 ms without a frame: the router is lost
    QVERIFY(a.waitFor([&] { return a.device.value("Device present") == "false"; }));
    QCOMPARE(a.blocks.last().header, QByteArray("VIDEOHUB DEVICE:"));
    a.send("VIDEO OUTPUT LOCKS:\n0 O\n\n");
    QCOMPARE(a.reply(), QByteArray("NAK"));
}

void VideohubServerTest::aTakeGoesOutInOneFrameAndIsToldOnItsLevel() {
    Gateway g;
    VideohubClient a, b, video;
    QVERIFY(Join(a, g, 1) && Join(b, g, 1) && Join(video, g, 0));
    a.send("VIDEO OUTPUT ROUTING:\r\n0 5\r\n63 62\r\n\r\n");
    QCOMPARE(a.reply(), QByteArray("ACK"));
    g.frame();
    // both routes of the take in the next command frame, on layer 2 (audio ch 1)
    QCOMPARE(std::uint8_t(g.answer()[1 + 64 + 0]), std::uint8_t(192 + 5));
    QCOMPARE(std::uint8_t(g.answer()[1 + 64 + 63]), std::uint8_t(192 + 62));
    QCOMPARE(a.routes.value(0), 0); // told when the router reports it, not when asked
    RowBytes audio1{};
    audio1[0] = 5;
    audio1[63] = 62;
    g.frame(StatusFrameOf({}, audio1, {}));
    for (VideohubClient* c : {&a, &b})
        QVERIFY(c->waitFor([c] { return c->routes.value(0) == 5 && c->routes.value(63) == 62; }));
    QCOMPARE(b.blocks.last().lines, (QList<QByteArray>{"0 5", "63 62"})); // the changed lines
    video.send("PING:\n\n");
    QCOMPARE(video.reply(), QByteArray("ACK"));
    QCOMPARE(Count(video.blocks, "VIDEO OUTPUT ROUTING:"), 1); // its prelude's alone
}

void VideohubServerTest::aRenameIsToldOnEveryLevel() {
    Gateway g;
    VideohubClient a, b, c;
    QVERIFY(Join(a, g, 0) && Join(b, g, 1) && Join(c, g, 2));
    a.send("OUTPUT LABELS:\n4 Studio B left\n\nINPUT LABELS:\n0 " + QByteArray(300, 'x') + "\n\n");
    QCOMPARE(a.reply(), QByteArray("ACK"));
    QCOMPARE(a.reply(), QByteArray("ACK"));
    for (VideohubClient* client : {&a, &b, &c})
        QVERIFY(client->waitFor([client] {
            return client->outputLabels.value(4) == QStringLiteral("Studio B left") &&
                   client->inputLabels.value(0) == QString(255, 'x');
        }));
    QCOMPARE(g.names.name(64 + 4), QStringLiteral("Studio B left")); // the desktops' names
}

void VideohubServerTest::inputPastItsBoundsEndsTheConnection_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<int>("naks");
    QTest::addColumn<int>("acks"); // the last for a ping after the bytes
    QTest::newRow("a line of 4097 bytes") << "INPUT LABELS:\n1 " + QByteArray(4095, 'a') + "\n\n"
                                          << true << 0 << 0;
    QTest::newRow("a line of 4096 bytes") << "INPUT LABELS:\n1 " + QByteArray(4094, 'a') + "\n\n"
                                          << false << 0 << 2;
    QByteArray block = "VIDEO OUTPUT LOCKS:\n";
    for (int i = 1; i < 1000; ++i)
        block += "0 U\n";
    QTest::newRow("a block of 1000 lines") << block + "\n" << false << 0 << 2;
    QTest::newRow("a block of 1001 lines") << block + "0 U\n\n" << true << 0 << 0;
    QByteArray garbage;
    for (int i = 0; i < 1000; ++i)
        garbage += "garbage " + QByteArray::number(i) + "\r\n\r\n";
    QTest::newRow("1000 lines of garbage") << garbage << false << 1000 << 1;
}

void VideohubServerTest::inputPastItsBoundsEndsTheConnection() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, dropped);
    QFETCH(int, naks);
    QFETCH(int, acks);
    Gateway g;
    VideohubClient a, other;
    QVERIFY(Join(a, g, 0) && Join(other, g, 0));
    a.send(bytes);
    if (dropped) {
        QVERIFY(a.closedByServer());
        QVERIFY(g.waitForClients(0, 1));
    } else {
        a.send("PING:\n\n");
        QVERIFY(a.waitFor([&] { return a.answers.size() == naks + acks; }));
        QCOMPARE(a.answers.count("NAK"), naks);
        QCOMPARE(a.answers.last(), QByteArray("ACK"));
    }
    other.send("PING:\n\n");
    QCOMPARE(other.reply(), QByteArray("ACK"));
}

void VideohubServerTest::connectionsPastTheMostClientsOrNotAllowedAreClosed() {
    vh::ServerOptions options;
    options.maxClients = 2;
    QVERIFY(options.allow.add("127.0.0.0/30"));
    Gateway g(options);
    VideohubClient a, b, third, outside;
    QVERIFY(Join(a, g, 0) && Join(b, g, 0));
    QVERIFY(third.connectTo(g.port(0)));
    QVERIFY(third.closedByServer());
    QVERIFY(third.blocks.isEmpty());
    VideohubClient otherLevel; // the bound is per level
    QVERIFY(Join(otherLevel, g, 1));
    QVERIFY(outside.connectTo(g.port(1), QHostAddress(QStringLiteral("127.0.0.9"))));
    QVERIFY(outside.closedByServer());
    a.socket.disconnectFromHost();
    QVERIFY(g.waitForClients(0, 1));
    VideohubClient again; // room again
    QVERIFY(Join(again, g, 0));
}

void VideohubServerTest::aClientThatNeverReadsIsDroppedAndNoOther() {
    vh::ServerOptions options;
    options.outputLimit = 64 * 1024;
    Gateway g(options);
    const int fd = SilentClient(g.port(0)); // it never reads
    QVERIFY(fd >= 0);
    VideohubClient reader;
    QVERIFY(Join(reader, g, 0));
    QVERIFY(g.waitForClients(0, 2));
    // it asks for blocks again and again (about 2 KB of answer each time) and reads none
    const QByteArray again = "INPUT LABELS:\n\nOUTPUT LABELS:\n\nVIDEO OUTPUT ROUTING:\n\n";
    for (int n = 0; n < 20000 && g.servers[0]->clientCount() == 2; ++n) {
        ::send(fd, again.constData(), std::size_t(again.size()), MSG_DONTWAIT);
        if (n % 20 == 0)
            QCoreApplication::processEvents();
        if (n % 100 == 0)
            reader.poll();
    }
    QVERIFY(g.waitForClients(0, 1));
    ::close(fd);
    QCOMPARE(g.servers[0]->clientCount(), 1); // the reader is still served
    reader.send("PING:\n\n");
    QVERIFY(reader.waitFor([&] { return !reader.answers.isEmpty(); }));
}

void VideohubServerTest::aClientSilentPastTheIdleLimitIsDroppedAndAPingingOneStays() {
    vh::ServerOptions options;
    options.idleLimitMs = 400; // 60 s in the gateway
    Gateway g(options);
    VideohubClient silent, pinging;
    QVERIFY(Join(silent, g, 0) && Join(pinging, g, 0));
    // the pinging client keeps the connection alive past several limits
    for (int i = 0; i < 12; ++i) {
        pinging.send("PING:\n\n");
        QVERIFY(pinging.waitFor([&] { return pinging.answers.size() > i; }));
        QTest::qWait(100);
    }
    QVERIFY(silent.closedByServer());
    QCOMPARE(g.servers[0]->clientCount(), 1);
    QVERIFY(pinging.poll());
}

QTEST_GUILESS_MAIN(VideohubServerTest)
#include "tst_videohub_server.moc"
