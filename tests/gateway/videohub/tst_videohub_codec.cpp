// The Videohub block parser and writers: blocks cut from bytes however they arrive (CRLF or
// LF, split anywhere, labels with blanks), the bounds on lines and blocks exactly at their
// limits, items, labels cut on a character boundary, and the unique ID.

#include "gateway/videohub/VideohubCodec.h"

#include <QTest>

using namespace rove::gateway::videohub;

// Lets QList<Block> be a QFETCH data column.
Q_DECLARE_METATYPE(QList<rove::gateway::videohub::Block>)

namespace {

// Every block the parser delivered, and the fault the last feed call returned.
struct Fed {
    QList<Block> blocks;
    ParseFault fault = ParseFault::None;
};

// Feeds the bytes in pieces of `piece` bytes (0: all at once).
Fed Feed(const QByteArray& bytes, qsizetype piece = 0) {
    BlockParser parser;
    Fed fed;
    const auto take = [&fed](const Block& b) { fed.blocks.append(b); };
    // Piece 0 makes one call, even for empty bytes; the loop below then does not run.
    if (piece == 0)
        fed.fault = parser.feed(bytes, take);
    // Each call's fault overwrites the last, so a fault is seen only if the final call still
    // reports it.
    for (qsizetype at = 0; piece > 0 && at < bytes.size(); at += piece)
        fed.fault = parser.feed(bytes.mid(at, piece), take);
    return fed;
}

} // namespace

class VideohubCodecTest : public QObject {
    Q_OBJECT
private slots:
    void blocksAreCutFromTheBytes_data();
    void blocksAreCutFromTheBytes();
    void boundsHoldExactlyAtTheirLimits_data();
    void boundsHoldExactlyAtTheirLimits();
    void afterAFaultNothingMoreIsTaken();
    void items_data();
    void items();
    void writersEndEveryBlockWithABlankLine();
    void labelsAreCutOnACharacterBoundary_data();
    void labelsAreCutOnACharacterBoundary();
    void theUniqueIdIsStableAndDiffersPerLevelAndInstallation();
};

// A block is a header line and the lines after it up to an empty line; blank lines between blocks
// are skipped, and a block with no empty line yet is held back.
void VideohubCodecTest::blocksAreCutFromTheBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<Block>>("blocks");
    const Block routing{"VIDEO OUTPUT ROUTING:", {"0 5", "12 63"}};
    QTest::newRow("LF") << QByteArray("VIDEO OUTPUT ROUTING:\n0 5\n12 63\n\n")
                        << QList<Block>{routing};
    QTest::newRow("CRLF") << QByteArray("VIDEO OUTPUT ROUTING:\r\n0 5\r\n12 63\r\n\r\n")
                          << QList<Block>{routing};
    QTest::newRow("header alone") << QByteArray("PING:\n\n") << QList<Block>{{"PING:", {}}};
    QTest::newRow("labels keep their blanks")
        << QByteArray("INPUT LABELS:\n3  Cam  3 left \n\n")
        << QList<Block>{{"INPUT LABELS:", {"3  Cam  3 left "}}};
    QTest::newRow("blank lines between blocks, two blocks")
        << QByteArray("\n\r\nPING:\n\n\n\nVIDEO OUTPUT LOCKS:\n1 O\n\n")
        << QList<Block>{{"PING:", {}}, {"VIDEO OUTPUT LOCKS:", {"1 O"}}};
    QTest::newRow("a block not ended yet waits")
        << QByteArray("PING:\n\nVIDEO OUTPUT ROUTING:\n0 5\n") << QList<Block>{{"PING:", {}}};
    QTest::newRow("garbage is a block too")
        << QByteArray("hello there\n\n") << QList<Block>{{"hello there", {}}};
    // Only a CR just before LF is dropped; one inside a line stays in it.
    QTest::newRow("a CR inside a line stays")
        << QByteArray("INPUT LABELS:\n1 a\rb\n\n") << QList<Block>{{"INPUT LABELS:", {"1 a\rb"}}};
}

void VideohubCodecTest::blocksAreCutFromTheBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QList<Block>, blocks);
    // Pieces of 1, 2 and 7 bytes split headers, items and CRLF pairs, which must give the same
    // blocks as feeding everything at once.
    for (const qsizetype piece : {0, 1, 2, 7}) {
        const Fed fed = Feed(bytes, piece);
        QCOMPARE(fed.fault, ParseFault::None);
        QCOMPARE(fed.blocks, blocks);
    }
}

void VideohubCodecTest::boundsHoldExactlyAtTheirLimits_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<ParseFault>("fault");
    // "1 " plus kMaxLineBytes - 2 letters is a line of exactly kMaxLineBytes bytes (4096 by the
    // row names).
    const QByteArray longest = "INPUT LABELS:\n1 " + QByteArray(kMaxLineBytes - 2, 'a');
    QTest::newRow("line of 4096 bytes") << longest + "\n\n" << 1 << ParseFault::None;
    // The CR before LF does not count toward the line limit.
    QTest::newRow("line of 4096 bytes and CRLF") << longest + "\r\n\r\n" << 1 << ParseFault::None;
    QTest::newRow("line of 4097 bytes") << longest + "a\n\n" << 0 << ParseFault::LineTooLong;
    QTest::newRow("line of 4097 bytes and CRLF") << longest + "a\r\n\r\n"
                                                 << 0 << ParseFault::LineTooLong;
    // The limit trips before any line end arrives: 4098 bytes with no LF already fault.
    QTest::newRow("4098 bytes with no line end yet")
        << "INPUT LABELS:\n" + QByteArray(kMaxLineBytes + 2, 'a') << 0 << ParseFault::LineTooLong;
    QByteArray lines = "VIDEO OUTPUT ROUTING:\n";
    // The header plus kMaxBlockLines - 1 items make exactly kMaxBlockLines lines; one more item
    // faults.
    for (int i = 1; i < kMaxBlockLines; ++i)
        lines += "0 1\n";
    QTest::newRow("block of 1000 lines") << lines + "\n" << 1 << ParseFault::None;
    QTest::newRow("block of 1001 lines") << lines + "0 1\n\n" << 0 << ParseFault::BlockTooLong;
    QByteArray garbage;
    // The line limit is per block, so a thousand one-line blocks in a row all pass.
    for (int i = 0; i < kMaxBlockLines; ++i)
        garbage += "garbage\n\n";
    QTest::newRow("1000 garbage blocks of a line") << garbage << kMaxBlockLines << ParseFault::None;
}

void VideohubCodecTest::boundsHoldExactlyAtTheirLimits() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, blocks);
    QFETCH(ParseFault, fault);
    // The same fault and block count must come whether the limit is crossed within one call or
    // across many.
    for (const qsizetype piece : {0, 1, 1000}) {
        const Fed fed = Feed(bytes, piece);
        QCOMPARE(fed.fault, fault);
        QCOMPARE(fed.blocks.size(), blocks);
    }
}

void VideohubCodecTest::afterAFaultNothingMoreIsTaken() {
    BlockParser parser;
    int blocks = 0;
    const auto count = [&blocks](const Block&) { ++blocks; };
    // A fault sticks: the later bytes hold a whole PING block, yet none is delivered and the same
    // fault returns.
    QCOMPARE(parser.feed(QByteArray(kMaxLineBytes + 2, 'x'), count), ParseFault::LineTooLong);
    QCOMPARE(parser.feed(QByteArray("\nPING:\n\n"), count), ParseFault::LineTooLong);
    QCOMPARE(blocks, 0);
    // The fault texts name the limits.
    QVERIFY(QByteArray(ParseFaultText(ParseFault::LineTooLong)).contains("4096"));
    QVERIFY(QByteArray(ParseFaultText(ParseFault::BlockTooLong)).contains("1000"));
}

void VideohubCodecTest::items_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("value");
    // The index is 1 to 4 digits, leading zeros allowed, then one space; the rest, blanks and all,
    // is the value.
    QTest::newRow("route") << QByteArray("12 63") << true << 12 << QByteArray("63");
    QTest::newRow("label with blanks")
        << QByteArray("0 Cam 1 ") << true << 0 << QByteArray("Cam 1 ");
    // The space is required but the value may be empty.
    QTest::newRow("empty value") << QByteArray("7 ") << true << 7 << QByteArray();
    QTest::newRow("four digits") << QByteArray("0063 U") << true << 63 << QByteArray("U");
    QTest::newRow("no value") << QByteArray("7") << false << 0 << QByteArray();
    QTest::newRow("five digits") << QByteArray("00001 U") << false << 0 << QByteArray();
    QTest::newRow("sign") << QByteArray("-1 U") << false << 0 << QByteArray();
    QTest::newRow("leading blank") << QByteArray(" 1 U") << false << 0 << QByteArray();
    QTest::newRow("letters") << QByteArray("a1 U") << false << 0 << QByteArray();
}

void VideohubCodecTest::items() {
    QFETCH(QByteArray, line);
    QFETCH(bool, valid);
    QFETCH(int, index);
    QFETCH(QByteArray, value);
    const std::optional<Item> item = ParseItem(line);
    QCOMPARE(item.has_value(), valid);
    if (valid) {
        QCOMPARE(item->index, index);
        QCOMPARE(item->value, value);
    }
}

// Every writer ends its block with an empty line, and an items block written here parses back as
// it was given.
void VideohubCodecTest::writersEndEveryBlockWithABlankLine() {
    QCOMPARE(AckText(), QByteArray("ACK\n\n"));
    QCOMPARE(NakText(), QByteArray("NAK\n\n"));
    QCOMPARE(BlockText("END PRELUDE:", {}), QByteArray("END PRELUDE:\n\n"));
    QCOMPARE(ItemsText("VIDEO OUTPUT ROUTING:", {{3, "7"}, {60, "0"}}),
             QByteArray("VIDEO OUTPUT ROUTING:\n3 7\n60 0\n\n"));
    // what the writers write, the parser reads back
    const Fed fed = Feed(ItemsText("OUTPUT LABELS:", {{1, "Studio B left"}}));
    QCOMPARE(fed.blocks, (QList<Block>{{"OUTPUT LABELS:", {"1 Studio B left"}}}));
}

void VideohubCodecTest::labelsAreCutOnACharacterBoundary_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QByteArray>("bytes");
    const QString e = QString::fromUtf8("\xc3\xa9");             // 2 bytes
    const QString euro = QString::fromUtf8("\xe2\x82\xac");      // 3 bytes
    const QString smile = QString::fromUtf8("\xf0\x9f\x98\x80"); // 4 bytes
    QTest::newRow("short") << QStringLiteral("Cam 1") << QByteArray("Cam 1");
    // Labels are capped at 255 UTF-8 bytes: 255 stays whole, 256 loses its last byte.
    QTest::newRow("255 bytes stay") << QString(255, 'a') << QByteArray(255, 'a');
    QTest::newRow("256 bytes cut") << QString(256, 'a') << QByteArray(255, 'a');
    // 253 + 2 bytes end exactly at 255, so the character stays and only "b" is dropped.
    QTest::newRow("2-byte character ends at 255")
        << QString(253, 'a') + e + "b" << QByteArray(253, 'a') + e.toUtf8();
    // A character that would run past byte 255 is dropped whole, whether 2, 3 or 4 bytes long.
    QTest::newRow("2-byte character across 255") << QString(254, 'a') + e << QByteArray(254, 'a');
    QTest::newRow("3-byte character across 255")
        << QString(253, 'a') + euro << QByteArray(253, 'a');
    QTest::newRow("4-byte character across 255")
        << QString(252, 'a') + smile << QByteArray(252, 'a');
    // 251 + 4 = 255 keeps the first 4-byte character; the second one is dropped.
    QTest::newRow("4-byte character ends at 255")
        << QString(251, 'a') + smile + smile << QByteArray(251, 'a') + smile.toUtf8();
    // LF, CR and tab each become a blank.
    QTest::newRow("line ends become blanks")
        << QStringLiteral("a\nb\rc\td") << QByteArray("a b c d");
}

// LabelBytes cuts a QString and CutLabel cuts UTF-8 bytes; both must give the same cut.
void VideohubCodecTest::labelsAreCutOnACharacterBoundary() {
    QFETCH(QString, label);
    QFETCH(QByteArray, bytes);
    QCOMPARE(LabelBytes(label), bytes);
    QCOMPARE(CutLabel(label.toUtf8()), QString::fromUtf8(bytes));
    // Decoding and re-encoding unchanged shows the cut left no partial sequence.
    QVERIFY(QString::fromUtf8(bytes).toUtf8() == bytes); // still whole UTF-8
}

// The ID is 12 uppercase hex characters, the same on each call, and changes with the level or with
// either part of the installation text.
void VideohubCodecTest::theUniqueIdIsStableAndDiffersPerLevelAndInstallation() {
    const QByteArray id = UniqueId("machine\n/etc/rove-vodev/gateway.ini", 0);
    QCOMPARE(id.size(), 12);
    for (const char c : id)
        QVERIFY2((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'), id.constData());
    QCOMPARE(UniqueId("machine\n/etc/rove-vodev/gateway.ini", 0), id);
    QVERIFY(UniqueId("machine\n/etc/rove-vodev/gateway.ini", 1) != id);
    QVERIFY(UniqueId("machine\n/etc/rove-vodev/gateway.ini", 2) != id);
    QVERIFY(UniqueId("machine\n/home/op/.config/rove-vodev/gateway.ini", 0) != id);
    QVERIFY(UniqueId("other\n/etc/rove-vodev/gateway.ini", 0) != id);
}

QTEST_GUILESS_MAIN(VideohubCodecTest)
#include "tst_videohub_codec.moc"
