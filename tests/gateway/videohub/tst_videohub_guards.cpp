// Who may do what and how much, with the built gateway's Videohub servers on the router
// simulator: lock views from two loopback addresses (O for a lock from the client's own
// address, L for another's, U free), NAK for a route to a locked output and for another's
// unlock, a forced unlock; a client that never reads, dropped past 1 MiB of unread output;
// garbage answered NAK and too long a line ending the connection, each logged once.

#include "SilentClient.h"
#include "VideohubGateway.h"

#include <QTest>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

using namespace rove;
using namespace rove::test;

class VideohubGuardsTest : public QObject {
    Q_OBJECT
private slots:
    void lockViewsFromTwoAddresses();
    void aClientThatNeverReadsIsDropped();
    void garbageIsAnsweredAndTooLongALineEndsTheConnection();
};

void VideohubGuardsTest::lockViewsFromTwoAddresses() {
    Videohubs v;
    QVERIFY2(v.start(), qPrintable(v.sim.errorText()));
    VideohubClient x, y, xAudio;
    const QHostAddress two(QStringLiteral("127.0.0.2")), three(QStringLiteral("127.0.0.3"));
    QVERIFY(v.join(x, 0, two) && v.join(y, 0, three) && v.join(xAudio, 1, two));
    QCOMPARE(x.locks.value(4), 'U');

    x.send("VIDEO OUTPUT LOCKS:\n4 O\n\n");
    QCOMPARE(x.reply(), QByteArray("ACK"));
    QVERIFY(x.waitFor([&] { return x.locks.value(4) == 'O'; }));
    QVERIFY(y.waitFor([&] { return y.locks.value(4) == 'L'; }));
    QVERIFY(xAudio.waitFor([&] { return xAudio.locks.value(4) == 'O'; })); // the same address
    QCOMPARE(Status(v, 5), QStringLiteral("ok dest 5 layer1 1 layer2 1 layer3 1 locked"));

    // nobody routes to a locked output, not even its owner; only the owner unlocks it
    for (VideohubClient* c : {&x, &y}) {
        c->send("VIDEO OUTPUT ROUTING:\n4 9\n\n");
        QCOMPARE(c->reply(), QByteArray("NAK"));
    }
    y.send("VIDEO OUTPUT LOCKS:\n4 U\n\n");
    QCOMPARE(y.reply(), QByteArray("NAK"));
    y.send("VIDEO OUTPUT LOCKS:\n4 O\n\n");
    QCOMPARE(y.reply(), QByteArray("NAK"));

    // y forces it free
    y.send("VIDEO OUTPUT LOCKS:\n4 F\n\n");
    QCOMPARE(y.reply(), QByteArray("ACK"));
    for (VideohubClient* c : {&x, &y, &xAudio})
        QVERIFY(c->waitFor([c] { return c->locks.value(4) == 'U'; }));
    QCOMPARE(Status(v, 5), QStringLiteral("ok dest 5 layer1 1 layer2 1 layer3 1 unlocked"));

    // y locks, then unlocks its own
    y.send("VIDEO OUTPUT LOCKS:\n4 O\n\n");
    QCOMPARE(y.reply(), QByteArray("ACK"));
    QVERIFY(x.waitFor([&] { return x.locks.value(4) == 'L'; }));
    QVERIFY(y.waitFor([&] { return y.locks.value(4) == 'O'; }));
    y.send("VIDEO OUTPUT LOCKS:\n4 U\n\n");
    QCOMPARE(y.reply(), QByteArray("ACK"));
    QVERIFY(x.waitFor([&] { return x.locks.value(4) == 'U'; }));
    x.send("VIDEO OUTPUT ROUTING:\n4 9\n\n");
    QCOMPARE(x.reply(), QByteArray("ACK"));
    QVERIFY(y.waitFor([&] { return y.routes.value(4) == 9; }));
}

void VideohubGuardsTest::aClientThatNeverReadsIsDropped() {
    Videohubs v;
    QVERIFY2(v.start(), qPrintable(v.sim.errorText()));
    VideohubClient reader;
    QVERIFY(v.join(reader, 0));
    const int fd = SilentClient(v.base); // it never reads
    QVERIFY(fd >= 0);
    // it asks for blocks again and again (about 2 KB of answer each time) and reads none
    const QByteArray again = "INPUT LABELS:\n\nOUTPUT LABELS:\n\nVIDEO OUTPUT ROUTING:\n\n";
    for (int n = 0; n < 20000; ++n) {
        const ssize_t sent =
            ::send(fd, again.constData(), std::size_t(again.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0 && errno != EAGAIN)
            break; // dropped
        if (sent < 0)
            QTest::qWait(1); // the gateway reads no faster
        if (n % 100 == 0)
            reader.poll();
    }
    const QString log = v.log(QStringLiteral("bytes unread"));
    ::close(fd);
    QVERIFY2(log.contains(QStringLiteral("dropped: more than 1048576 bytes unread")),
             qPrintable(log.right(2000)));
    reader.send("PING:\n\n");
    QCOMPARE(reader.reply(), QByteArray("ACK"));
}

void VideohubGuardsTest::garbageIsAnsweredAndTooLongALineEndsTheConnection() {
    Videohubs v;
    QVERIFY2(v.start(), qPrintable(v.sim.errorText()));
    VideohubClient a, b;
    QVERIFY(v.join(a, 2) && v.join(b, 2));
    QByteArray garbage;
    for (int i = 0; i < 1000; ++i)
        garbage += "garbage line " + QByteArray::number(i) + "\n\n";
    a.send(garbage + "PING:\n\n");
    QVERIFY(a.waitFor([&] { return a.answers.size() == 1001; }));
    QCOMPARE(a.answers.count("NAK"), 1000);
    QCOMPARE(a.answers.last(), QByteArray("ACK"));

    a.send("INPUT LABELS:\n1 " + QByteArray(5000, 'x') + "\n\n");
    QVERIFY(a.closedByServer());
    b.send("PING:\n\n");
    QCOMPARE(b.reply(), QByteArray("ACK"));
    const QString log = v.log(QStringLiteral("1000 answered NAK"));
    QVERIFY2(log.contains(QStringLiteral("dropped: it sent a line longer than 4096 bytes")),
             qPrintable(log.right(2000)));
    QCOMPARE(log.count(QStringLiteral("not understood")), 1); // once, then counted
    QVERIFY(log.contains(QStringLiteral("1000 answered NAK")));
}

QTEST_GUILESS_MAIN(VideohubGuardsTest)
#include "tst_videohub_guards.moc"
