// SW-P-08 framing: the worked frames byte for byte, stuffing of every field, frames however the
// reads cut them, garbage, broken frames, ACK and NAK between frames.

#include "gateway/swp08/Swp08Frame.h"

#include <QTest>

using namespace rove::gateway::swp08;

namespace {

// Records what one feed call reported. Every event is kept in order, and a payload is kept only
// for Message events, so a test can check both how events interleave and what each message held.
struct Seen {
    std::vector<FrameEvent> events;
    std::vector<QByteArray> messages;
};

// Feeds one read to the decoder and gathers its callbacks. The decoder keeps its state between
// feed calls, so a frame cut across two Decode calls still comes out whole.
Seen Decode(FrameDecoder& decoder, const QByteArray& bytes) {
    Seen seen;
    decoder.feed(bytes, [&](FrameEvent e, const QByteArray& m) {
        seen.events.push_back(e);
        if (e == FrameEvent::Message)
            seen.messages.push_back(m);
    });
    return seen;
}

QByteArray Hex(const char* text) {
    // Strips the spaces so the hex can be written grouped by byte as on the line. For example, "10
    // 02" becomes the two bytes 10h and 02h.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

} // namespace

class Swp08FrameTest : public QObject {
    Q_OBJECT
private slots:
    void workedFrames_data();
    void workedFrames();
    void stuffing_data();
    void stuffing();
    void aFrameSplitAtEveryByte();
    void twoFramesAndAnAckInOneRead();
    void garbage_data();
    void garbage();
    void badlyPackaged_data();
    void badlyPackaged();
};

void Swp08FrameTest::workedFrames_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("frame");
    // Each frame is 10 02, the message, a count of message bytes, a checksum, then 10 03. In the
    // first row, 01+01+00+05 plus count 04 sums to 0Bh, and the checksum F5h brings the total to
    // 100h, which is zero in eight bits.
    QTest::newRow("interrogate lvl 1 dst 5")
        << Hex("01 01 00 05") << Hex("10 02 01 01 00 05 04 F5 10 03");
    QTest::newRow("tally lvl 1 dst 5 src 12")
        << Hex("03 01 00 05 0C") << Hex("10 02 03 01 00 05 0C 05 E6 10 03");
    QTest::newRow("connect lvl 2 dst 63 src 10")
        << Hex("02 02 00 3F 0A") << Hex("10 02 02 02 00 3F 0A 05 AE 10 03");
    QTest::newRow("connected lvl 2 dst 63 src 10")
        << Hex("04 02 00 3F 0A") << Hex("10 02 04 02 00 3F 0A 05 AC 10 03");
    // Both 10h bytes of the message go out doubled. The count and checksum are taken from the
    // message as given: 02+10+10+05 = 27h, so the checksum is D9h.
    QTest::newRow("connect lvl 0 dst 16 src 16")
        << Hex("02 00 00 10 10") << Hex("10 02 02 00 00 10 10 10 10 05 D9 10 03");
    QTest::newRow("implementation request") << Hex("61") << Hex("10 02 61 01 9E 10 03");
    QTest::newRow("tally dump request lvl 0") << Hex("15 00") << Hex("10 02 15 00 02 E9 10 03");
}

void Swp08FrameTest::workedFrames() {
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, frame);
    // Compared as spaced hex so that a mismatch prints both frames byte by byte.
    QCOMPARE(EncodeFrame(message).toHex(' '), frame.toHex(' '));
    FrameDecoder decoder;
    const Seen seen = Decode(decoder, frame);
    QCOMPARE(seen.messages, std::vector<QByteArray>{message});
    // A clean frame must leave no byte counted as stray outside a frame.
    QCOMPARE(decoder.counts().strayBytes, 0u);
}

void Swp08FrameTest::stuffing_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("frame");
    // a 10h in the data, as the count (16 bytes) and as the checksum
    QTest::newRow("data") << Hex("10 01") << Hex("10 02 10 10 01 02 ED 10 03");
    QByteArray sixteen(16, char(1));
    // Sixteen message bytes make the count 10h, so the count is sent doubled. Sixteen ones plus
    // count 16 make 20h, so the checksum is E0h.
    QTest::newRow("count") << sixteen
                           << Hex("10 02") + sixteen + Hex("10 10") + QByteArray(1, char(0xE0)) +
                                  Hex("10 03");
    // 01 + ED + count 2 = F0; checksum 10h
    QTest::newRow("checksum") << Hex("01 ED") << Hex("10 02 01 ED 02 10 10 10 03");
    // fifteen 10h and F0: count 16 (10h), checksum 10h
    QTest::newRow("every field") << QByteArray(15, char(0x10)) + Hex("F0")
                                 << Hex("10 02") + Hex("10 10").repeated(15) + Hex("F0") +
                                        Hex("10 10 10 10 10 03");
}

void Swp08FrameTest::stuffing() {
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, frame);
    QCOMPARE(EncodeFrame(message).toHex(' '), frame.toHex(' '));
    FrameDecoder decoder;
    QCOMPARE(Decode(decoder, frame).messages, std::vector<QByteArray>{message});
}

void Swp08FrameTest::aFrameSplitAtEveryByte() {
    const QByteArray message = Hex("02 00 00 10 10");
    const QByteArray frame = EncodeFrame(message);
    // The cut runs from 0 up to the full size. This covers an empty first read, an empty last
    // read, and every cut between the two halves of a doubled 10h.
    for (qsizetype cut = 0; cut <= frame.size(); ++cut) {
        FrameDecoder decoder;
        Seen seen = Decode(decoder, frame.left(cut));
        const Seen rest = Decode(decoder, frame.mid(cut));
        seen.messages.insert(seen.messages.end(), rest.messages.begin(), rest.messages.end());
        QVERIFY2(seen.messages == std::vector<QByteArray>{message},
                 qPrintable(QString::number(cut)));
        // Cutting a frame across reads must never count as a broken frame.
        QCOMPARE(decoder.counts().broken, 0u);
    }
    // one byte a read
    FrameDecoder decoder;
    std::vector<QByteArray> messages;
    // Each byte goes in its own read, so the decoder's state must carry across every feed.
    for (const char c : frame)
        for (const QByteArray& m : Decode(decoder, QByteArray(1, c)).messages)
            messages.push_back(m);
    QCOMPARE(messages, std::vector<QByteArray>{message});
}

void Swp08FrameTest::twoFramesAndAnAckInOneRead() {
    FrameDecoder decoder;
    // An ACK and a NAK between frames must come out as events of their own, in the order they
    // arrived, and must not disturb the frames around them.
    const Seen seen =
        Decode(decoder, EncodeFrame(Hex("61")) + kAck + EncodeFrame(Hex("15 02")) + kNak);
    QCOMPARE(seen.events, (std::vector<FrameEvent>{FrameEvent::Message, FrameEvent::Ack,
                                                   FrameEvent::Message, FrameEvent::Nak}));
    QCOMPARE(seen.messages, (std::vector<QByteArray>{Hex("61"), Hex("15 02")}));
}

void Swp08FrameTest::garbage_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("broken");
    const QByteArray frame = EncodeFrame(Hex("01 01 00 05"));
    // Bytes before any 10 02, even 10 10 and 10 41, belong to no frame, so they count as no broken
    // one.
    QTest::newRow("before") << Hex("00 FF 03 10 10 41") + frame << 0;
    // The trailing 10 sits right before the frame's own 10 02, and the frame must still be found.
    QTest::newRow("a lone 10 before") << Hex("10 41 10") + frame << 0;
    // Inside an open frame, 10 41 is no valid pair. That frame counts as broken, and the next 10
    // 02 starts afresh.
    QTest::newRow("inside, then a new start") << Hex("10 02 01 01 10 41") + frame << 1;
    QTest::newRow("a start inside a frame") << Hex("10 02 01 01 00") + frame << 1;
    // An open frame filled with 400 bytes and never closed counts as one broken frame. The good
    // frame after it must still decode.
    QTest::newRow("an endless frame") << Hex("10 02") + QByteArray(400, 'x') + frame << 1;
}

void Swp08FrameTest::garbage() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, broken);
    FrameDecoder decoder;
    const Seen seen = Decode(decoder, bytes);
    QCOMPARE(seen.messages, std::vector<QByteArray>{Hex("01 01 00 05")});
    QCOMPARE(decoder.counts().broken, quint64(broken));
    // Nothing may be left buffered once the last frame has been read.
    QCOMPARE(decoder.pending(), 0);
}

void Swp08FrameTest::badlyPackaged_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("bad checksum") << Hex("10 02 01 01 00 05 04 F6 10 03");
    // The checksum here matches the bytes: F4h for 01+01+00+05+05. Only the count is wrong, 05 for
    // four message bytes.
    QTest::newRow("bad count") << Hex("10 02 01 01 00 05 05 F4 10 03");
    QTest::newRow("empty") << Hex("10 02 10 03");
    // Count 00 and checksum 00 agree with an empty message, yet a frame with no message bytes is
    // still refused.
    QTest::newRow("count alone") << Hex("10 02 00 00 10 03");
    // The 10 before 01 is not doubled.
    QTest::newRow("a lone 10 inside") << Hex("10 02 01 10 01 00 05 04 F5 10 03");
}

void Swp08FrameTest::badlyPackaged() {
    QFETCH(QByteArray, frame);
    FrameDecoder decoder;
    const QByteArray good = EncodeFrame(Hex("08"));
    // A good frame follows each bad one to show the decoder falls back in step. The bad frame must
    // be reported as Broken first, and the good one must still decode.
    const Seen seen = Decode(decoder, frame + good);
    QCOMPARE(seen.events.front(), FrameEvent::Broken);
    QCOMPARE(seen.messages, std::vector<QByteArray>{Hex("08")}); // in step again
}

QTEST_GUILESS_MAIN(Swp08FrameTest)
#include "tst_swp08_frame.moc"
