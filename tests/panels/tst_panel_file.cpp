// Control panel files: the 98-byte format, refused files, reading and writing on disk, the
// extension and the remembered folder.

#include "FileFaults.h"
#include "TestFiles.h"
#include "panels/PanelFile.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace rove;
using namespace rove::test;

namespace {

// ResetDefaultMap gives slots 0..63 the values 0..63 and slots 64..95 the values 0..31, as the
// golden bytes below spell out.
PanelMap DefaultMap() {
    PanelMap map{};
    ResetDefaultMap(map);
    return map;
}

} // namespace

class PanelFileTest : public QObject {
    Q_OBJECT
private slots:
    void defaultMapGoldenBytes();
    void everyValueSurvivesAWriteAndARead();
    void parse_data();
    void parse();
    void loadThenSaveGivesAnIdenticalFile();
    void readFailures();
    void namedPipeIsRefusedAtOnce();
    void emptyOrTruncatedFileIsTooShort_data();
    void emptyOrTruncatedFileIsTooShort();
    void writeFailureNamesTheFile();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void badFileTextNamesFileAndSlot();
    void suffix_data();
    void suffix();
    void rememberedFolder();
};

void PanelFileTest::defaultMapGoldenBytes() {
    QByteArray golden;
    // The first 64 slots are written as 'a' (97) plus values 0..63.
    for (int b = 97; b <= 160; ++b)
        golden.append(char(b));
    // The last 32 slots repeat values 0..31, and CR LF brings the total to 98 bytes.
    for (int b = 97; b <= 128; ++b)
        golden.append(char(b));
    golden.append("\r\n");
    QCOMPARE(golden.size(), 98);
    QCOMPARE(PanelFileBytes(DefaultMap()), golden);
    // a few bytes spelled out, so that the golden list itself is checked
    const QByteArray bytes = PanelFileBytes(DefaultMap());
    QCOMPARE(bytes.left(4), QByteArray("abcd"));
    // Slot 25 is 97 + 25 = 122, which is 'z'. The next checks go past the letters: slot 30 is 127
    // and slot 63 is 160.
    QCOMPARE(quint8(bytes[25]), quint8('z'));
    QCOMPARE(quint8(bytes[30]), quint8(127));
    QCOMPARE(quint8(bytes[63]), quint8(160));
    // Slot 64 starts again at value 0, and slot 95 is value 31, written as 128.
    QCOMPARE(quint8(bytes[64]), quint8('a'));
    QCOMPARE(quint8(bytes[95]), quint8(128));
}

void PanelFileTest::everyValueSurvivesAWriteAndARead() {
    QTemporaryDir dir;
    PanelMap map{};
    for (int i = 0; i < kPanelSlots; ++i)
        map[std::size_t(i)] = std::uint8_t((i * 37 + 11) % 64); // every value 0..63 appears
    const QString path = dir.filePath(QStringLiteral("all.cpf"));
    QString error;
    QVERIFY2(WritePanelFile(path, map, error), qPrintable(error));
    // 96 slot bytes plus the CR LF line end.
    QCOMPARE(QFileInfo(path).size(), 98);
    const PanelFileContent read = ReadPanelFile(path);
    QCOMPARE(read.status, PanelFileContent::Status::Loaded);
    QCOMPARE(read.map, map);
}

void PanelFileTest::parse_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    // badSlot is -1 and badByte 0 when no value was refused.
    QTest::addColumn<int>("badSlot");
    QTest::addColumn<int>("badByte");
    const QByteArray good = PanelFileBytes(DefaultMap());
    // Returns a copy of the good file with one byte replaced.
    const auto with = [&](int at, int byte) {
        QByteArray b = good;
        b[at] = char(byte);
        return b;
    };
    const int loaded = int(PanelFileContent::Status::Loaded);
    const int tooShort = int(PanelFileContent::Status::TooShort);
    const int bad = int(PanelFileContent::Status::BadValue);
    QTest::newRow("98 bytes") << good << loaded << -1 << 0;
    // The line end is optional; 96 bytes are enough to load.
    QTest::newRow("96 bytes, no line end") << good.left(96) << loaded << -1 << 0;
    QTest::newRow("anything after the 96th byte")
        << (good.left(96) + "\n\nzz\x01") << loaded << -1 << 0;
    QTest::newRow("empty") << QByteArray() << tooShort << -1 << 0;
    QTest::newRow("95 bytes") << good.left(95) << tooShort << -1 << 0;
    // Byte 96 stands for value -1, one below 'a'. Byte 161 is 97 + 64, one above value 63.
    QTest::newRow("96 below the range, slot 0") << with(0, 96) << bad << 0 << 96;
    QTest::newRow("161 above the range, slot 95") << with(95, 161) << bad << 95 << 161;
    QTest::newRow("zero byte, slot 40") << with(40, 0) << bad << 40 << 0;
    QTest::newRow("255, slot 63") << with(63, 255) << bad << 63 << 255;
    // Slot 70 is bad, and slot 20 is spoiled afterwards. Slot 20 is still named, because the slot
    // earliest in the file wins, not the latest change.
    QByteArray two = with(70, 13);
    two[20] = char(200);
    QTest::newRow("the first bad slot is named") << two << bad << 20 << 200;
}

void PanelFileTest::parse() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(int, badSlot);
    QFETCH(int, badByte);
    const PanelFileContent content = ParsePanelFile(bytes);
    QCOMPARE(int(content.status), status);
    QCOMPARE(content.badSlot, badSlot);
    QCOMPARE(content.badByte, badByte);
    // The map is compared only on a load. The check below holds for every status: no failed parse
    // leaves a value above 63.
    if (content.status == PanelFileContent::Status::Loaded)
        QCOMPARE(content.map, DefaultMap());
    for (const std::uint8_t value : content.map)
        QVERIFY(value <= 63);
}

void PanelFileTest::loadThenSaveGivesAnIdenticalFile() {
    QTemporaryDir dir;
    QByteArray original;
    // 'a' plus (i × 29 + 3) mod 64 gives a valid file in a non-default order, with its CR LF.
    for (int i = 0; i < kPanelSlots; ++i)
        original.append(char(97 + (i * 29 + 3) % 64));
    original.append("\r\n");
    const QString in = dir.filePath(QStringLiteral("in.cpf"));
    const QString out = dir.filePath(QStringLiteral("out.cpf"));
    QVERIFY(WriteAll(in, original));
    const PanelFileContent read = ReadPanelFile(in);
    QCOMPARE(read.status, PanelFileContent::Status::Loaded);
    QString error;
    QVERIFY(WritePanelFile(out, read.map, error));
    // The saved bytes match the original exactly, line end included.
    QCOMPARE(ReadAll(out), original);

    // saving over an existing, longer file replaces its whole content
    QVERIFY(WriteAll(out, QByteArray(500, 'x')));
    QVERIFY(WritePanelFile(out, read.map, error));
    QCOMPARE(ReadAll(out), original);
}

void PanelFileTest::readFailures() {
    QTemporaryDir dir;
    const PanelFileContent missing = ReadPanelFile(dir.filePath(QStringLiteral("none.cpf")));
    // A missing file and a folder both fail at opening and carry a message.
    QCOMPARE(missing.status, PanelFileContent::Status::OpenFailed);
    QVERIFY(!missing.error.isEmpty());

    const PanelFileContent folder = ReadPanelFile(dir.path());
    QCOMPARE(folder.status, PanelFileContent::Status::OpenFailed);
    QVERIFY(!folder.error.isEmpty());
}

void PanelFileTest::namedPipeIsRefusedAtOnce() {
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.cpf"));
    QVERIFY(MakeFifo(pipe));
    PanelFileContent read;
    // Opening a FIFO for reading would normally wait for a writer. The read must return without
    // one.
    QVERIFY(ReturnsWithoutAWriter(pipe, [&] { read = ReadPanelFile(pipe); }));
    QCOMPARE(read.status, PanelFileContent::Status::OpenFailed);
    QCOMPARE(read.error, QStringLiteral("It is a named pipe, not a file"));
    // A character device is refused with its own message rather than read.
    const PanelFileContent device = ReadPanelFile(QStringLiteral("/dev/zero"));
    QCOMPARE(device.status, PanelFileContent::Status::OpenFailed);
    QCOMPARE(device.error, QStringLiteral("It is a device, not a file"));
}

void PanelFileTest::emptyOrTruncatedFileIsTooShort_data() {
    QTest::addColumn<int>("length");
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("95 bytes") << 95;
}

void PanelFileTest::emptyOrTruncatedFileIsTooShort() {
    QFETCH(int, length);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.cpf"));
    QVERIFY(WriteAll(path, PanelFileBytes(DefaultMap()).left(length)));
    const PanelFileContent read = ReadPanelFile(path);
    QCOMPARE(read.status, PanelFileContent::Status::TooShort);
    // A short file leaves the map all zeros; no slot is taken from the part that is there.
    QCOMPARE(read.map, PanelMap{}); // nothing taken
    // TooShort is not an open failure, so no error text is set.
    QVERIFY(read.error.isEmpty());
    // ParsePanelFile on the same bytes agrees with ReadPanelFile.
    QCOMPARE(ParsePanelFile(PanelFileBytes(DefaultMap()).left(length)).status,
             PanelFileContent::Status::TooShort);
}

void PanelFileTest::fullDiskKeepsTheOldFile_data() {
    QTest::addColumn<bool>("oldFile");
    QTest::newRow("new file") << false;
    QTest::newRow("existing file") << true;
}

void PanelFileTest::fullDiskKeepsTheOldFile() {
    QFETCH(bool, oldFile);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("studio.cpf"));
    PanelMap other{};
    // The old file's map differs from the one being written, so leftover old content would show.
    other[5] = 33;
    if (oldFile)
        QVERIFY(WriteAll(path, PanelFileBytes(other)));
    QString error;
    // the disk fills up after 50 of the 98 bytes
    const bool written =
        WithDiskFullAfter(50, [&] { return WritePanelFile(path, DefaultMap(), error); });
    QVERIFY(!written);
    // The error names the file in native separators along with the reason from the system.
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)) &&
                 error.contains(QStringLiteral("File too large")),
             qPrintable(error));
    // A failed write leaves an existing file byte for byte as it was, and leaves no file where
    // there was none.
    QCOMPARE(ReadAll(path), oldFile ? PanelFileBytes(other) : QByteArray());
    QCOMPARE(QFile::exists(path), oldFile);
    // No other file is left behind in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), oldFile ? 1 : 0);
}

void PanelFileTest::writeFailureNamesTheFile() {
    QTemporaryDir dir;
    // The folders in this path do not exist, so opening for writing fails.
    const QString path = dir.filePath(QStringLiteral("no/such/folder/map.cpf"));
    QString error;
    QVERIFY(!WritePanelFile(path, DefaultMap(), error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    // The failed write creates nothing.
    QVERIFY(!QFile::exists(path));
}

void PanelFileTest::badFileTextNamesFileAndSlot() {
    // The arguments are the path, slot 17 and byte 42; the text must name all three.
    const QString text = BadPanelFileText(QStringLiteral("/maps/studio.cpf"), 17, 42);
    QVERIFY2(text.contains(QDir::toNativeSeparators(QStringLiteral("/maps/studio.cpf"))),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("slot 17")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("42")), qPrintable(text));
}

void PanelFileTest::suffix_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("path");
    QTest::newRow("no extension") << "/maps/studio"
                                  << "/maps/studio.cpf";
    QTest::newRow("already .cpf") << "/maps/studio.cpf"
                                  << "/maps/studio.cpf";
    QTest::newRow("another extension") << "/maps/studio.bak"
                                       << "/maps/studio.bak";
    // Only the file name's own extension counts; a dot in a folder name does not stop .cpf being
    // added.
    QTest::newRow("dot in the folder only") << "/maps.old/studio"
                                            << "/maps.old/studio.cpf";
    // Relative names get the suffix too and stay relative.
    QTest::newRow("relative") << "studio"
                              << "studio.cpf";
}

void PanelFileTest::suffix() {
    QFETCH(QString, typed);
    QFETCH(QString, path);
    QCOMPARE(WithPanelFileSuffix(typed), path);
}

void PanelFileTest::rememberedFolder() {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
    // With nothing stored, and with no settings at all, the current directory is used.
    QCOMPARE(PanelFolder(&settings), QDir::currentPath());
    QCOMPARE(PanelFolder(nullptr), QDir::currentPath());

    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("maps")));
    const QString maps = dir.filePath(QStringLiteral("maps"));
    // A file path is given; its folder is what gets stored under Properties / Panel Folder.
    RememberPanelFolder(&settings, maps + QStringLiteral("/studio.cpf"));
    QCOMPARE(settings.read(QStringLiteral("Properties"), QStringLiteral("Panel Folder")), maps);
    QCOMPARE(PanelFolder(&settings), maps);

    // a folder that has gone since is not offered
    QVERIFY(QDir(maps).removeRecursively());
    // The stored folder no longer exists, so PanelFolder falls back to the current directory.
    QCOMPARE(PanelFolder(&settings), QDir::currentPath());
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(PanelFileTest)
#include "tst_panel_file.moc"
