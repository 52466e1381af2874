// One SW-P-08 client's connection: ACK before the message is handled, NAK for a broken frame,
// resends after a NAK or a second of silence, at most five, then given up; a client that never
// acknowledges gets every message once and in order; the frames waiting for an ACK are bounded.
// Time is given to the connection, so nothing here waits.

#include "gateway/swp08/Swp08Connection.h"

#include <QTest>

using namespace rove::gateway::swp08;

namespace {

QByteArray Hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

struct Wired {
    Connection connection;
    QByteArray written;
    std::vector<QByteArray> messages;
    QByteArray writtenWhenHandled; // what had gone out when the last message was handed on
    int writes = 0;
    Wired() {
        connection.write = [this](const QByteArray& b) {
            written += b;
            ++writes;
        };
        connection.onMessage = [this](const QByteArray& m) {
            messages.push_back(m);
            writtenWhenHandled = written;
            connection.send(Hex("03 00 00 05 01"), 0); // a reply
        };
    }
    QByteArray take() { return std::exchange(written, QByteArray()); }
};

} // namespace

class Swp08ConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void ackGoesOutBeforeTheReplyInOneWrite();
    void brokenFramesGetNak();
    void resentFiveTimesThenGivenUp();
    void nakResendsWhatWaitsInOrder();
    void ackEndsTheResends();
    void aClientThatNeverAcknowledgesGetsEverythingOnceInOrder();
};

void Swp08ConnectionTest::ackGoesOutBeforeTheReplyInOneWrite() {
    Wired w;
    w.connection.feed(EncodeFrame(Hex("61")) + EncodeFrame(Hex("08")), 0);
    QCOMPARE(w.messages, (std::vector<QByteArray>{Hex("61"), Hex("08")}));
    const QByteArray reply = EncodeFrame(Hex("03 00 00 05 01"));
    QCOMPARE(w.written, kAck + reply + kAck + reply);
    QCOMPARE(w.writes, 1);
    // nothing of the first frame's work went out before its ACK
    QVERIFY(w.writtenWhenHandled.isEmpty());
}

void Swp08ConnectionTest::brokenFramesGetNak() {
    Wired w;
    w.connection.feed(Hex("10 02 01 01 00 05 04 F6 10 03") + Hex("10 02 01 10 07 10 03"), 0);
    QCOMPARE(w.written, kNak + kNak);
    QVERIFY(w.messages.empty());
    QCOMPARE(w.connection.counts().broken, 2u);
}

void Swp08ConnectionTest::resentFiveTimesThenGivenUp() {
    Wired w;
    const QByteArray frame = EncodeFrame(Hex("04 00 00 01 02"));
    w.connection.send(Hex("04 00 00 01 02"), 0);
    QCOMPARE(w.take(), frame);
    w.connection.tick(999);
    QVERIFY(w.take().isEmpty()); // not yet a second
    qint64 now = 1000;
    for (int resend = 1; resend <= kMaxResends; ++resend, now += kResendAfterMs) {
        w.connection.tick(now);
        QCOMPARE(w.take(), frame);
    }
    w.connection.tick(now);
    QVERIFY(w.take().isEmpty());
    QCOMPARE(w.connection.awaitingAck(), 0);
    QCOMPARE(w.connection.givenUp(), 1u);
    w.connection.tick(now + 10 * kResendAfterMs);
    QVERIFY(w.take().isEmpty());
}

void Swp08ConnectionTest::nakResendsWhatWaitsInOrder() {
    Wired w;
    w.connection.send(Hex("04 00 00 01 02"), 0);
    w.connection.send(Hex("04 00 00 01 03"), 0);
    w.take();
    w.connection.feed(kNak, 10);
    QCOMPARE(w.take(), EncodeFrame(Hex("04 00 00 01 02")) + EncodeFrame(Hex("04 00 00 01 03")));
    // the first acknowledged: only the second is resent after a second
    w.connection.feed(kAck, 20);
    QCOMPARE(w.connection.awaitingAck(), 1);
    w.connection.tick(1010);
    QCOMPARE(w.take(), EncodeFrame(Hex("04 00 00 01 03")));
}

void Swp08ConnectionTest::ackEndsTheResends() {
    Wired w;
    w.connection.send(Hex("09 02 00"), 0);
    w.connection.feed(Hex("00") + kAck, 5); // a stray byte before it does no harm
    QCOMPARE(w.connection.awaitingAck(), 0);
    w.take();
    w.connection.tick(5000);
    QVERIFY(w.take().isEmpty());
    w.connection.feed(kAck + kAck, 6000); // ACKs with nothing waiting are ignored
    QVERIFY(w.take().isEmpty());
}

void Swp08ConnectionTest::aClientThatNeverAcknowledgesGetsEverythingOnceInOrder() {
    Wired w;
    QByteArray expected;
    for (int i = 0; i < 3 * kMaxAwaitingAck; ++i) {
        const QByteArray m = Hex("04 00 00") + QByteArray(1, char(i % 64)) + Hex("01");
        w.connection.send(m, 0);
        expected += EncodeFrame(m);
        QVERIFY(w.connection.awaitingAck() <= kMaxAwaitingAck);
    }
    QCOMPARE(w.take(), expected);
    QCOMPARE(w.connection.awaitingAck(), kMaxAwaitingAck);
    QCOMPARE(w.connection.givenUp(), quint64(2 * kMaxAwaitingAck));
}

QTEST_GUILESS_MAIN(Swp08ConnectionTest)
#include "tst_swp08_connection.moc"
