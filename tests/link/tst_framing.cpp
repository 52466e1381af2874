// Cutting status frames out of the received stream, including hostile input.

#include "link/Framing.h"

#include <QRandomGenerator>
#include <QTest>

using namespace rove;

namespace {

// Builds a frame body of kStatusFrameLength copies of one byte; the rows below treat that length
// as 290, so a marker plus a body is the 291 characters of a whole frame.
QByteArray Payload(char fill = char(0x85)) {
    return QByteArray(kStatusFrameLength, fill);
}

QByteArray Marker() {
    return QByteArray(1, kFrameMarker);
}

} // namespace

class FramingTest : public QObject {
    Q_OBJECT
private slots:
    void cutsTheNewestCompleteFrame_data();
    void cutsTheNewestCompleteFrame();
    void keepsPartialFramesAcrossEvents();
    void charactersToTheReceiveStep_data();
    void charactersToTheReceiveStep();
    void hostileInputKeepsTheBufferBounded_data();
    void hostileInputKeepsTheBufferBounded();
};

// buffered is what rx holds before the call and received is the new read; frame is the expected
// status afterwards, where "old" means CutStatusFrame left it untouched, and left is what must
// stay in rx.
void FramingTest::cutsTheNewestCompleteFrame_data() {
    QTest::addColumn<QByteArray>("buffered");
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("left");

    const QByteArray a = Payload(char(0x81));
    const QByteArray b = Payload(char(0x82));
    QTest::newRow("one frame of 291 leaves nothing")
        << QByteArray() << Marker() + a << true << true << a << QByteArray();
    // The first frame is complete but older, so only b is cut; the two trailing characters after b
    // stay in rx as the start of a possible next frame.
    QTest::newRow("two frames: only the second is cut")
        << QByteArray() << Marker() + a + Marker() + b + "\x90\x91" << true << true << b
        << QByteArray("\x90\x91");
    // The buffered marker and the first 100 characters of a join the rest of a in received, but b
    // arrives after it, so a is skipped as older.
    QTest::newRow("older frame in the buffer is skipped")
        << Marker() + a.left(100) << a.mid(100) + Marker() + b << true << true << b << QByteArray();
    // 8 characters of the previous frame, then the marker and 282 characters: nothing is
    // dropped, the first 290 (holding the marker) are cut and rejected, one character stays
    const QByteArray tail(8, char(0x83));
    const QByteArray partial(282, char(0x84));
    // A block that is cut but rejected still replaces status: frame expects the 290 rejected
    // characters, with accepted false.
    QTest::newRow("short block before a marker is cut and rejected")
        << QByteArray() << tail + Marker() + partial << true << false
        << (tail + Marker() + partial).left(290) << partial.right(1);
    // Without any marker nothing can start a frame, so all 350 characters are dropped and status
    // keeps "old".
    QTest::newRow("no marker empties the buffer")
        << QByteArray(50, char(0x80)) << QByteArray(300, char(0x80)) << false << false
        << QByteArray("old") << QByteArray();
    // Only 201 characters follow the marker's position, fewer than a whole frame, so everything
    // stays buffered for the next event.
    QTest::newRow("marker with too few characters waits")
        << QByteArray() << Marker() + a.left(200) << false << false << QByteArray("old")
        << Marker() + a.left(200);
    QTest::newRow("junk before a complete frame is dropped")
        << QByteArray("\x80\x81\x82") << Marker() + a << true << true << a << QByteArray();
    // A zero byte does not end or shorten the frame; all 290 zero characters come through as the
    // status.
    QTest::newRow("zero characters are data like any other")
        << QByteArray() << Marker() + QByteArray(290, '\0') << true << true << QByteArray(290, '\0')
        << QByteArray();
    QByteArray withMarkerInside = a;
    withMarkerInside[100] = kFrameMarker;
    // The inner marker at 100 starts a frame that can never complete within these 291 characters,
    // so the outer block is still cut, then rejected because it holds a marker.
    QTest::newRow("marker inside the frame: the later frame behind it is incomplete")
        << QByteArray() << Marker() + withMarkerInside << true << false << withMarkerInside
        << QByteArray();
}

void FramingTest::cutsTheNewestCompleteFrame() {
    QFETCH(QByteArray, buffered);
    QFETCH(QByteArray, received);
    QFETCH(bool, cut);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, left);

    // rx starts as the row's buffer; status starts as "old" so an untouched status is told apart
    // from a cut one.
    QByteArray rx = buffered;
    QByteArray status = "old";
    const FrameCut result = CutStatusFrame(rx, received, status);
    QCOMPARE(result.cut, cut);
    QCOMPARE(result.accepted, accepted);
    QCOMPARE(status, frame);
    QCOMPARE(rx, left);
}

// 20 frames, each with its own fill byte, so the final status shows which frame was cut last.
void FramingTest::keepsPartialFramesAcrossEvents() {
    // a stream split at arbitrary places still yields every frame that arrives whole
    QByteArray stream;
    for (int n = 0; n < 20; ++n)
        stream += Marker() + Payload(char(0x80 + n));
    QByteArray rx;
    QByteArray status;
    int accepted = 0;
    // Steps of 291 over the 5820-character stream give 20 calls.
    for (qsizetype at = 0; at < stream.size(); at += 291) {
        const FrameCut r = CutStatusFrame(rx, stream.mid(at, 291), status);
        accepted += r.accepted ? 1 : 0;
    }
    QCOMPARE(accepted, 20);
    // The last frame's fill, 0x80 + 19, proves that the newest frame won.
    QCOMPARE(status, Payload(char(0x80 + 19)));
}

void FramingTest::charactersToTheReceiveStep_data() {
    QTest::addColumn<QByteArray>("buffered");
    QTest::addColumn<int>("needed");
    // An empty buffer needs a whole frame of 291 characters.
    QTest::newRow("nothing yet: a whole frame") << QByteArray() << 291;
    // With no marker the count runs from the start of the buffer: 291 - 100 = 191.
    QTest::newRow("no marker: a frame's worth of noise") << QByteArray(100, char(0x80)) << 191;
    // Marker plus 100 characters is 101 counted: 291 - 101 = 190.
    QTest::newRow("marker first") << Marker() + Payload().left(100) << 190;
    // The 7 noise characters are ignored; marker plus 10 is 11 counted: 291 - 11 = 280.
    QTest::newRow("noise before the marker counts from the marker")
        << QByteArray(7, char(0x80)) + Marker() + Payload().left(10) << 280;
    QTest::newRow("a complete frame: due") << Marker() + Payload() << 0;
    // 300 characters of noise already exceed 291, so a receive step is due at once.
    QTest::newRow("more than a frame of noise: due") << QByteArray(300, char(0x80)) << 0;
}

void FramingTest::charactersToTheReceiveStep() {
    // the count is what ReceiveStepDue waits for: one character fewer is not enough, that many
    // are (filled with characters that are no marker, the latest a marker could end a frame)
    QFETCH(QByteArray, buffered);
    QFETCH(int, needed);
    QCOMPARE(CharactersToReceiveStep(buffered), needed);
    QCOMPARE(ReceiveStepDue(buffered), needed == 0);
    if (needed > 0) {
        // needed - 1 filler characters must still leave the step not due.
        QVERIFY(!ReceiveStepDue(buffered + QByteArray(needed - 1, char(0x80))));
        QVERIFY(ReceiveStepDue(buffered + QByteArray(needed, char(0x80))));
    }
}

void FramingTest::hostileInputKeepsTheBufferBounded_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("random bytes") << "random";
    QTest::newRow("flood of marker bytes") << "markers";
    QTest::newRow("truncated frames") << "truncated";
    QTest::newRow("over-long frames") << "overlong";
    QTest::newRow("no marker ever") << "nomarker";
}

void FramingTest::hostileInputKeepsTheBufferBounded() {
    QFETCH(QString, kind);
    // A fixed seed of 42 gives every run the same block sizes and contents.
    QRandomGenerator rng(42);
    QByteArray rx;
    QByteArray status;
    qsizetype largest = 0;
    for (int event = 0; event < 3000; ++event) {
        // a receive event reads between one frame's worth and the receive buffer (2910)
        const int size = 291 + int(rng.bounded(2910 - 291 + 1));
        QByteArray block;
        if (kind == "random") {
            block.resize(size);
            for (char& c : block)
                c = char(rng.bounded(256));
        } else if (kind == "markers") {
            block = QByteArray(size, kFrameMarker);
        } else if (kind == "truncated") {
            // Each piece is a marker plus 0 to 289 body characters, one short of a whole frame or
            // more.
            while (block.size() < size)
                block += Marker() + Payload().left(int(rng.bounded(290)));
        } else if (kind == "overlong") {
            // Each piece is a whole frame followed by 1 to 39 extra characters, so the next marker
            // sits late.
            while (block.size() < size)
                block += Marker() + Payload() + QByteArray(int(rng.bounded(1, 40)), char(0x99));
        } else {
            block = QByteArray(size, char(0x80));
        }
        // Whatever the input, a cut status must have exactly the frame length, and an accepted one
        // must hold no marker.
        const FrameCut r = CutStatusFrame(rx, block, status);
        if (r.cut)
            QCOMPARE(status.size(), kStatusFrameLength);
        if (r.accepted)
            QVERIFY(!status.contains(kFrameMarker));
        // rx is measured after every event, so the bound checks the worst moment over all 3000
        // events.
        largest = std::max(largest, rx.size());
    }
    // what stays behind is never more than one read plus one partial frame
    QVERIFY2(largest <= 2910 + 291, qPrintable(QString::number(largest)));
}

QTEST_GUILESS_MAIN(FramingTest)
#include "tst_framing.moc"
