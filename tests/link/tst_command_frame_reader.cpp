// Command frames cut out of a desktop's byte stream on the router's side: every frame in order,
// whatever the pieces; garbage, broken and malformed frames skipped; never more than one frame
// held.

#include "link/CommandDecoder.h"
#include "link/CommandFrameReader.h"

#include <QRandomGenerator>
#include <QTest>

using namespace rove;

namespace {

// A command frame laid out by hand: destination d asks for source `source` pending on layer 2.
QByteArray Frame(int d, int source) {
    QByteArray f(1, char(31));
    f.append(QByteArray(192, char(128)));
    f[1 + 64 + d] = static_cast<char>(192 | source);
    f.append(char(128));
    f.append(char(128));
    f.append(QByteArray(96, char(128)));
    return f;
}

struct Collected {
    QList<CommandContent> frames;
    int faults = 0;
};

void FeedInPieces(CommandFrameReader& reader, const QByteArray& stream, int piece, Collected& out) {
    for (qsizetype at = 0; at < stream.size(); at += piece)
        reader.feed(
            QByteArrayView(stream).sliced(at, std::min<qsizetype>(piece, stream.size() - at)),
            [&](const CommandContent& c) { out.frames.append(c); },
            [&](auto, int) { ++out.faults; });
}

} // namespace

class CommandFrameReaderTest : public QObject {
    Q_OBJECT
private slots:
    void framesInAnyPiecesComeOutInOrder_data();
    void framesInAnyPiecesComeOutInOrder();
    void resynchronisesOnGarbage_data();
    void resynchronisesOnGarbage();
    void holdsNoMoreThanOneFrame();
};

void CommandFrameReaderTest::framesInAnyPiecesComeOutInOrder_data() {
    QTest::addColumn<int>("piece");
    for (int piece : {1, 2, 7, 290, 291, 292, 1000, 5000})
        QTest::addRow("pieces of %d", piece) << piece;
}

void CommandFrameReaderTest::framesInAnyPiecesComeOutInOrder() {
    QFETCH(int, piece);
    QByteArray stream;
    for (int i = 0; i < 12; ++i)
        stream += Frame(i, i + 1);
    CommandFrameReader reader;
    Collected got;
    FeedInPieces(reader, stream, piece, got);
    QCOMPARE(got.frames.size(), 12);
    for (int i = 0; i < 12; ++i) {
        const AskedCrosspoint x = got.frames[i].destinations[std::size_t(i)].layers[1];
        QCOMPARE(x.source, std::uint8_t(i + 1));
        QVERIFY(x.pending);
    }
    QCOMPARE(got.faults, 0);
    QCOMPARE(reader.counts().frames, 12u);
    QCOMPARE(reader.pending(), 0);
}

void CommandFrameReaderTest::resynchronisesOnGarbage_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("faults");
    QTest::addColumn<quint64>("broken");
    QTest::newRow("stray bytes") << QByteArray("hello\x00\xff", 7) << 0 << quint64(0);
    QTest::newRow("lone markers") << QByteArray(5, char(31)) << 0 << quint64(5);
    // a frame that lost its last 10 bytes: the next marker breaks it off
    QTest::newRow("short frame") << Frame(1, 1).left(281) << 0 << quint64(1);
    // a complete block with a character no application sends: refused, then in step again
    QByteArray bad = Frame(2, 2);
    bad[194] = char(200);
    QTest::newRow("malformed frame") << bad << 1 << quint64(0);
    QTest::newRow("everything") << QByteArray("xx") + Frame(1, 1).left(100) + bad + "\x01\x02" << 1
                                << quint64(1);
}

void CommandFrameReaderTest::resynchronisesOnGarbage() {
    QFETCH(QByteArray, before);
    QFETCH(int, faults);
    QFETCH(quint64, broken);
    for (int piece : {1, 13, 4096}) {
        CommandFrameReader reader;
        Collected got;
        FeedInPieces(reader, before + Frame(7, 33) + "zz" + Frame(8, 34), piece, got);
        QCOMPARE(got.frames.size(), 2);
        QCOMPARE(got.frames[0].destinations[7].layers[1].source, std::uint8_t(33));
        QCOMPARE(got.frames[1].destinations[8].layers[1].source, std::uint8_t(34));
        QCOMPARE(got.faults, faults);
        QCOMPARE(reader.counts().broken, broken);
    }
}

void CommandFrameReaderTest::holdsNoMoreThanOneFrame() {
    // 8 MiB of noise, markers included, in network-sized pieces: nothing is held beyond a frame
    CommandFrameReader reader;
    QRandomGenerator rng(17);
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    Collected got;
    for (int round = 0; round < 128; ++round) {
        for (char& c : noise)
            c = static_cast<char>(rng.bounded(256));
        FeedInPieces(reader, noise, 64 * 1024, got);
        QVERIFY(reader.pending() <= 290);
    }
    QCOMPARE(got.frames.size(), 0);
    // and a good frame after it all is read
    FeedInPieces(reader, Frame(3, 3), 291, got);
    QCOMPARE(got.frames.size(), 1);
}

QTEST_GUILESS_MAIN(CommandFrameReaderTest)
#include "tst_command_frame_reader.moc"
