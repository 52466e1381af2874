// Routing files: the saved bytes, the checks of a file that is opened, and the apply of a loaded
// file into the request tables in both router modes.

#include "FileFaults.h"
#include "LinkFakes.h"
#include "TestFiles.h"
#include "names/RoutingFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace rove;
using namespace rove::test;

namespace {

// The three layer sources one record saves; a destination missing from the map reads as all zeros
// through QMap::value.
struct Saved {
    std::uint8_t video = 0;
    std::uint8_t audio1 = 0;
    std::uint8_t audio2 = 0;
};

// A routing text whose records are all source 0, unlocked, except the ones given.
QByteArray RoutingText(const QMap<int, Saved>& records = {}) {
    QByteArray text;
    // Each record is four bytes, each layer stored as 97 plus its source followed by an unlocked
    // 'U', with no line end, so the default text is 64 times "aaaU".
    for (int i = 0; i < kDestinations; ++i) {
        const Saved s = records.value(i);
        text.append(char(97 + s.video));
        text.append(char(97 + s.audio1));
        text.append(char(97 + s.audio2));
        text.append('U');
    }
    return text;
}

// Every entry of a row set to one value, used to spot tables that must stay unchanged.
RowBytes Filled(std::uint8_t value) {
    RowBytes row;
    row.fill(value);
    return row;
}

// Fails the test if the file cannot be opened or if fewer bytes than given are written.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class RoutingFileTest : public QObject {
    Q_OBJECT
private slots:
    void savedBytes_data();
    void savedBytes();
    void saveWritesAndReplacesTheFile();
    void saveThatFailsSaysWhy();
    void saveOnAFullDiskKeepsTheOldFile_data();
    void saveOnAFullDiskKeepsTheOldFile();
    void textChecks_data();
    void textChecks();
    void readNamesTheFileAndTakesTheFirst256Bytes();
    void readOfAFileThatCannotBeRead();
    void onlyRegularFilesAreRead();
    void applyInTheStandardMode();
    void applyInTheAvRs422Mode();
    void applyOfATextThatCannotBeAppliedChangesNothing();
    void standardModeLayer3ClearsOnceTheRouterConfirms();
    void loadDelayAppliesTheLastOpenedFile();
    void fileAppliedWhileWaitingHasNoEffect();
};

void RoutingFileTest::savedBytes_data() {
    QTest::addColumn<int>("dest");
    QTest::addColumn<int>("video");
    QTest::addColumn<int>("audio1");
    QTest::addColumn<int>("audio2");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QByteArray>("expected");
    // The 63 untouched records, each source 0 and unlocked, around the record under test.
    const QByteArray rest = QByteArray("aaaU").repeated(63);
    QTest::newRow("all source 0") << 0 << 0 << 0 << 0 << false
                                  << QByteArray("aaaU").repeated(64) + "\r\n";
    // Destination 0 with layer 2 on source 63 and layer 3 on source 31 saves 97 + 63 = 0xA0 and 97
    // + 31 = 0x80.
    QTest::newRow("sources 63 and 31")
        << 0 << 0 << 63 << 31 << false << QByteArray("a\xA0\x80U") + rest + "\r\n";
    // Sources 1, 2 and 3 save as "bcd", and a locked destination's fourth byte is 'L' instead of
    // 'U'.
    QTest::newRow("locked last destination")
        << 63 << 1 << 2 << 3 << true << rest + QByteArray("bcdL") + "\r\n";
}

void RoutingFileTest::savedBytes() {
    QFETCH(int, dest);
    QFETCH(int, video);
    QFETCH(int, audio1);
    QFETCH(int, audio2);
    QFETCH(bool, locked);
    QFETCH(QByteArray, expected);
    CrosspointState state;
    const auto d = static_cast<std::size_t>(dest);
    state.VideoSource[d] = static_cast<std::uint8_t>(video);
    state.Audio1Source[d] = static_cast<std::uint8_t>(audio1);
    state.Audio2Source[d] = static_cast<std::uint8_t>(audio2);
    state.DestinationLocked[d] = locked;
    // requests and pending changes are not saved: only what the router reports
    state.VideoRequest = Filled(40);
    state.VideoPending.fill(true);
    // Every saved file is 64 records of 4 bytes plus "\r\n": 64 × 4 + 2 = 258.
    QCOMPARE(expected.size(), 258);
    QCOMPARE(RoutingFileBytes(state), expected);
}

void RoutingFileTest::saveWritesAndReplacesTheFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("studio.sav"));
    // The old 1000-byte file must be replaced whole, so no tail of it may remain after the 258
    // saved bytes.
    WriteFile(path, QByteArray(1000, 'x'));
    CrosspointState state;
    state.VideoSource[3] = 12;
    QString error;
    QVERIFY(SaveRoutingFile(path, state, &error));
    QVERIFY(error.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), RoutingFileBytes(state));
}

void RoutingFileTest::saveThatFailsSaysWhy() {
    QTemporaryDir dir;
    // The folder "missing" does not exist, so the file cannot be created; the error names the path
    // in native separators and no file is left.
    const QString path = dir.filePath(QStringLiteral("missing/studio.sav"));
    QString error;
    QVERIFY(!SaveRoutingFile(path, CrosspointState{}, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QVERIFY(!QFile::exists(path));
}

void RoutingFileTest::saveOnAFullDiskKeepsTheOldFile_data() {
    QTest::addColumn<bool>("oldFile");
    QTest::newRow("new file") << false;
    QTest::newRow("existing file") << true;
}

void RoutingFileTest::saveOnAFullDiskKeepsTheOldFile() {
    QFETCH(bool, oldFile);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("studio.sav"));
    CrosspointState before;
    before.VideoSource[7] = 9;
    if (oldFile)
        QVERIFY(rove::test::WriteAll(path, RoutingFileBytes(before)));
    CrosspointState now;
    now.Audio1Source[2] = 40;
    QString error;
    // the disk fills up after 100 of the 258 bytes
    const bool saved =
        rove::test::WithDiskFullAfter(100, [&] { return SaveRoutingFile(path, now, &error); });
    QVERIFY(!saved);
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)) &&
                 error.contains(QStringLiteral("File too large")),
             qPrintable(error));
    // A failed save leaves the old bytes untouched, or no file at all when there was none, and the
    // file count shows that no other file, such as a partly written one, is left behind.
    QCOMPARE(rove::test::ReadAll(path), oldFile ? RoutingFileBytes(before) : QByteArray());
    QCOMPARE(QFile::exists(path), oldFile);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), oldFile ? 1 : 0);
}

void RoutingFileTest::textChecks_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("problem"); // a part of the message, empty when the text is fine
    const QByteArray good = RoutingText();
    auto withByte = [&](int at, char c) {
        QByteArray t = good;
        t[at] = c;
        return t;
    };
    // A text shorter than 256 bytes is refused with its length; anything after the first 256
    // bytes, line end included, is not checked.
    QTest::newRow("empty") << QByteArray() << QStringLiteral("it holds 0 bytes");
    QTest::newRow("255 bytes") << good.left(255) << QStringLiteral("it holds 255 bytes");
    QTest::newRow("256 bytes without the line end") << good << QString();
    QTest::newRow("more after the line end") << good + "\r\nextra" << QString();
    // The fourth byte of each record is not checked, so even a zero there passes.
    QTest::newRow("lock byte is not read") << withByte(3, '\0') << QString();
    // 96 is one below 'a', the byte for source 0, so the first record's layer-1 byte is out of
    // range.
    QTest::newRow("below a, record 1")
        << withByte(0, 96)
        << QStringLiteral("record 1 (Destination 1) holds the byte 96 in place of its layer-1");
    // 161 is one above 0xA0, the byte for source 63; offset 4 * 63 + 2 is the layer-3 byte of the
    // last record.
    QTest::newRow("above 0xA0, record 64")
        << withByte(4 * 63 + 2, char(161))
        << QStringLiteral("record 64 (Destination 64) holds the byte 161 in place of its layer-3");
    // Record 9's layer-2 byte becomes 'Z' and record 3's a line feed (10); only the earlier one,
    // record 3, is expected in the message.
    QTest::newRow("first bad record is named")
        << withByte(4 * 8 + 1, 'Z').replace(4 * 2 + 1, 1, "\n")
        << QStringLiteral("record 3 (Destination 3) holds the byte 10 in place of its layer-2");
}

void RoutingFileTest::textChecks() {
    QFETCH(QByteArray, text);
    QFETCH(QString, problem);
    // An acceptable text gives an empty message; for a bad one only the part each row expects is
    // checked.
    const QString found = RoutingTextProblem(text);
    if (problem.isEmpty())
        QVERIFY2(found.isEmpty(), qPrintable(found));
    else
        QVERIFY2(found.contains(problem), qPrintable(found));
}

void RoutingFileTest::readNamesTheFileAndTakesTheFirst256Bytes() {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.sav"));
    // The "\r\n" after the 256 bytes is dropped, so read.routing equals the text without it.
    WriteFile(good, RoutingText({{5, {1, 2, 3}}}) + "\r\n");
    const RoutingFileRead read = ReadRoutingFile(good);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.routing, RoutingText({{5, {1, 2, 3}}}));

    const QString shortFile = dir.filePath(QStringLiteral("short.sav"));
    WriteFile(shortFile, RoutingText().left(100));
    // A 100-byte file is refused with an empty routing, and the message carries both the native
    // path and the byte count.
    const RoutingFileRead refused = ReadRoutingFile(shortFile);
    QVERIFY(!refused.ok());
    QVERIFY(refused.routing.isEmpty());
    QVERIFY2(refused.error.contains(QDir::toNativeSeparators(shortFile)) &&
                 refused.error.contains(QStringLiteral("100 bytes")),
             qPrintable(refused.error));
}

void RoutingFileTest::readOfAFileThatCannotBeRead() {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone.sav"));
    const RoutingFileRead read = ReadRoutingFile(missing);
    QVERIFY(!read.ok());
    QVERIFY2(read.error.contains(QStringLiteral("cannot be read")) &&
                 read.error.contains(QDir::toNativeSeparators(missing)),
             qPrintable(read.error));
    QVERIFY(!ReadRoutingFile(dir.path()).ok()); // a folder
}

void RoutingFileTest::onlyRegularFilesAreRead() {
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.sav"));
    // ReturnsWithoutAWriter checks that the read comes back although nothing opens the pipe for
    // writing; opening a FIFO for reading would otherwise wait for a writer.
    QVERIFY(rove::test::MakeFifo(pipe));
    RoutingFileRead read;
    QVERIFY(rove::test::ReturnsWithoutAWriter(pipe, [&] { read = ReadRoutingFile(pipe); }));
    QVERIFY(!read.ok());
    QVERIFY2(read.error.contains(QDir::toNativeSeparators(pipe)) &&
                 read.error.contains(QStringLiteral("named pipe, not a file")),
             qPrintable(read.error));
    QVERIFY(ReadRoutingFile(dir.path()).error.contains(QStringLiteral("folder, not a file")));
    // /dev/zero is a character device that never ends, so it must be refused as a device rather
    // than read.
    QVERIFY(ReadRoutingFile(QStringLiteral("/dev/zero")).error.contains(QStringLiteral("device")));
}

void RoutingFileTest::applyInTheStandardMode() {
    CrosspointState state;
    // Destination 9 is locked and has requests of its own; destination 4 starts with a layer-3
    // request of 50 that the file replaces.
    state.DestinationLocked[9] = true;
    state.VideoRequest[9] = 1;
    state.Audio1Request[9] = 2;
    state.Audio2Request[9] = 3;
    state.Audio2Request[4] = 50;
    state.LoadedRouting = RoutingText({{4, {5, 9, 63}}, {9, {7, 7, 7}}});
    state.LoadPending = true;

    ApplyLoadedRouting(state);

    QVERIFY(!state.LoadPending);
    // Every unlocked destination is marked pending on all three layers, including those whose
    // saved sources are 0.
    for (std::size_t i = 0; i < kDestinations; ++i) {
        if (i == 9)
            continue;
        QVERIFY(state.VideoPending[i] && state.Audio1Pending[i] && state.Audio2Pending[i]);
    }
    QCOMPARE(state.VideoRequest[4], 5);
    QCOMPARE(state.Audio1Request[4], 9);
    QCOMPARE(state.Audio2Request[4], 63); // the saved source itself, not 63 + 64
    QCOMPARE(state.Audio2Request[0], 0);
    // the locked destination is left entirely alone, its lock too
    QCOMPARE(state.VideoRequest[9], 1);
    QCOMPARE(state.Audio1Request[9], 2);
    QCOMPARE(state.Audio2Request[9], 3);
    QVERIFY(!state.VideoPending[9] && !state.Audio1Pending[9] && !state.Audio2Pending[9]);
    QVERIFY(state.DestinationLocked[9]);
    // Applying must neither lock nor unlock any destination: only the one locked before is locked
    // after.
    QCOMPARE(std::count(state.DestinationLocked.begin(), state.DestinationLocked.end(), true), 1);
}

void RoutingFileTest::applyInTheAvRs422Mode() {
    // Every record saves source 0 (so its saved source plus 64 is 64) except destination 4,
    // which saves layer-3 source 10 (74). Destinations 20 and 30 are locked.
    CrosspointState state;
    state.AvRs422Mode = true;
    state.DestinationLocked[20] = true;
    state.DestinationLocked[30] = true;
    state.Audio2Request = Filled(20); // names a locked destination: no apply matches it
    struct Row {
        std::size_t j;
        std::uint8_t before;
        std::uint8_t after;
    };
    // In this table a request naming an unlocked destination (4, 10) or a saved source plus 64
    // (64, 74) ends as the row's own index j, while one naming a locked destination (20, 30) or
    // matching neither, like 75, stays.
    const Row rows[] = {
        {7, 4, 7},    // the number of an unlocked destination
        {8, 74, 8},   // destination 4's saved source plus 64
        {11, 64, 11}, // the saved source 0 plus 64 of every other record
        {9, 10, 9},   // 10 is an unlocked destination's number too
        {12, 30, 30}, // a locked destination's number
        {4, 20, 20},  // the destination's own request takes no saved source
        {40, 10 + 64 + 1, 10 + 64 + 1},
    };
    for (const Row& r : rows)
        state.Audio2Request[r.j] = r.before;
    // Destination 4 saves video 5, layer-2 source 6 and layer-3 source 10, which as a saved source
    // plus 64 is 74.
    state.LoadedRouting = RoutingText({{4, {5, 6, 10}}});

    ApplyLoadedRouting(state);

    for (const Row& r : rows)
        QCOMPARE(state.Audio2Request[r.j], r.after);
    // Video and layer 2 take the saved sources directly in this mode too.
    QCOMPARE(state.VideoRequest[4], 5);
    QCOMPARE(state.Audio1Request[4], 6);
    for (std::size_t i = 0; i < kDestinations; ++i) {
        const bool unlocked = i != 20 && i != 30;
        QCOMPARE(state.VideoPending[i], unlocked);
        QCOMPARE(state.Audio1Pending[i], unlocked);
        QCOMPARE(state.Audio2Pending[i], unlocked);
    }
}

void RoutingFileTest::applyOfATextThatCannotBeAppliedChangesNothing() {
    CrosspointState state;
    state.VideoRequest = Filled(7);
    // A 200-byte text is too short to apply: LoadPending is still cleared, but no request changes
    // and nothing is marked pending.
    state.LoadedRouting = RoutingText().left(200);
    state.LoadPending = true;
    ApplyLoadedRouting(state);
    QVERIFY(!state.LoadPending);
    QCOMPARE(state.VideoRequest, Filled(7));
    QVERIFY(!state.VideoPending[0]);

    state.LoadedRouting = RoutingText();
    // Byte 200 lies above 0xA0, so one bad byte at offset 100 keeps the whole text from being
    // applied.
    state.LoadedRouting[100] = char(200);
    ApplyLoadedRouting(state);
    QCOMPARE(state.VideoRequest, Filled(7));
}

void RoutingFileTest::standardModeLayer3ClearsOnceTheRouterConfirms() {
    LinkFixture f;
    f.load();
    f.powerOn.fire();
    // Three zero status frames after power-on bring the fixture's link to connected.
    for (int n = 0; n < 3; ++n)
        f.line.receive(OnWire(ZeroStatusFrame()));
    QVERIFY(f.link.isConnected());
    f.state.LoadedRouting = RoutingText({{5, {7, 8, 9}}});
    ApplyLoadedRouting(f.state);

    f.line.receive(OnWire(ZeroStatusFrame()));
    // The next frame sent carries the requests: a leading byte, then 64 bytes each for video,
    // layer 2 and layer 3, so destination 5 sits at 1 + 5, 1 + 64 + 5 and 1 + 128 + 5, each source
    // with 192 ORed on.
    const QByteArray asked = f.line.written.last();
    QCOMPARE(quint8(asked[1 + 5]), 7 | 192);
    QCOMPARE(quint8(asked[1 + 64 + 5]), 8 | 192);
    QCOMPARE(quint8(asked[1 + 128 + 5]), 9 | 192);

    RowBytes v{}, a1{}, a2{};
    v[5] = 7;
    a1[5] = 8;
    a2[5] = 9;
    // A status frame reporting the requested sources on every layer of destination 5 clears its
    // pending flags, and the next frame written carries those sources with 128 ORed on instead of
    // 192.
    f.line.receive(OnWire(StatusFrameOf(v, a1, a2)));
    QVERIFY(!f.state.VideoPending[5] && !f.state.Audio1Pending[5] && !f.state.Audio2Pending[5]);
    const QByteArray confirmed = f.line.written.last();
    QCOMPARE(quint8(confirmed[1 + 5]), 7 | 128);
    QCOMPARE(quint8(confirmed[1 + 64 + 5]), 8 | 128);
    QCOMPARE(quint8(confirmed[1 + 128 + 5]), 9 | 128); // no longer asking for a change
}

void RoutingFileTest::loadDelayAppliesTheLastOpenedFile() {
    LinkFixture f;
    // The link calls this when the load delay fires, so the held text is applied to the fixture's
    // own state.
    f.link.onApplyLoadedRouting = [&f] { ApplyLoadedRouting(f.state); };
    f.load();
    f.powerOn.fire();
    for (int n = 0; n < 3; ++n)
        f.line.receive(OnWire(ZeroStatusFrame()));
    QVERIFY(f.link.isConnected());

    // Holding only stores the text, sets LoadPending and starts the delay; no request changes
    // until the delay fires.
    HoldLoadedRouting(f.state, f.loadDelay, RoutingText({{2, {1, 1, 1}}}));
    HoldLoadedRouting(f.state, f.loadDelay, RoutingText({{2, {3, 3, 3}}})); // replaces the first
    QVERIFY(f.state.LoadPending);
    QVERIFY(f.loadDelay.isRunning());
    QCOMPARE(f.state.VideoRequest[2], 0); // nothing applied before the delay

    const int starts = f.loadDelay.starts;
    f.line.busyOutput = 291; // a frame that is not sent starts the delay again
    f.line.receive(OnWire(ZeroStatusFrame()));
    QCOMPARE(f.loadDelay.starts, starts + 1);
    QVERIFY(f.state.LoadPending);

    // Firing the delay applies the held text: destination 2 takes source 3 on every layer, becomes
    // pending, and LoadPending clears.
    f.loadDelay.fire();
    QVERIFY(!f.loadDelay.isRunning());
    QVERIFY(!f.state.LoadPending);
    QCOMPARE(f.state.VideoRequest[2], 3);
    QCOMPARE(f.state.Audio2Request[2], 3);
    QVERIFY(f.state.Audio2Pending[2]);

    // With output free again, the next frame goes out with 3 | 192 for destination 2, and the
    // delay is not restarted since no load is pending.
    f.line.busyOutput = 0;
    const int after = f.loadDelay.starts;
    f.line.receive(OnWire(ZeroStatusFrame()));
    QCOMPARE(f.loadDelay.starts, after); // applied: nothing waits any more
    QCOMPARE(quint8(f.line.written.last()[1 + 2]), 3 | 192);
}

void RoutingFileTest::fileAppliedWhileWaitingHasNoEffect() {
    LinkFixture f;
    f.link.onApplyLoadedRouting = [&f] { ApplyLoadedRouting(f.state); };
    f.load();
    // The text is applied before the link connects; once the link has connected, the pending flag
    // is clear and the request is back at the router's reported 0.
    HoldLoadedRouting(f.state, f.loadDelay, RoutingText({{2, {3, 3, 3}}}));
    f.loadDelay.fire();
    QVERIFY(f.state.VideoPending[2]);
    f.powerOn.fire();
    for (int n = 0; n < 3; ++n)
        f.line.receive(OnWire(ZeroStatusFrame()));
    QVERIFY(f.link.isConnected());
    QVERIFY(!f.state.VideoPending[2]);
    QCOMPARE(f.state.VideoRequest[2], 0); // the requests follow the router again
}

QTEST_GUILESS_MAIN(RoutingFileTest)
#include "tst_routing_file.moc"
