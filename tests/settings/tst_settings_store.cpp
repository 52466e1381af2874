// The per-user settings store: case-insensitive names, missing values, persistence.

#include "FileFaults.h"
#include "TestFiles.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

using namespace rove;
using namespace rove::test;

// Each slot works on a file in a QTemporaryDir, or on a pipe or read-only folder there, and checks
// the results of read, write, contains and lastError, often through a second SettingsStore on the
// same path.
class SettingsStoreTest : public QObject {
    Q_OBJECT
private slots:
    void missingValueGivesTheDefault();
    void namesAreCaseInsensitive_data();
    void namesAreCaseInsensitive();
    void keyKeepsItsFirstSpellingAndValuesSurviveARestart();
    void anyTextIsAValue_data();
    void anyTextIsAValue();
    void failedWriteIsReported();
    void fullDiskIsReportedAndTheOldFileKept();
    void readOnlyFolderIsReported();
    void fileThatCannotBeReadIsNotReplaced();
    void anotherProgramsChangesAreKept();
    void defaultFileFollowsXdgConfigHome();
    void numberText_data();
    void numberText();
};

void SettingsStoreTest::missingValueGivesTheDefault() {
    QTemporaryDir dir;
    SettingsStore s(dir.filePath("settings.ini"));
    // No file exists yet. Without a default, read gives an empty QString.
    QCOMPARE(s.read("properties", "Router Mode"), QString());
    QVERIFY(s.read("properties", "Router Mode").isEmpty());
    QCOMPARE(s.read("Properties", "CommPort", "1"), QStringLiteral("1"));
    // Returning the default does not make the key count as present.
    QVERIFY(!s.contains("Properties", "CommPort"));
}

void SettingsStoreTest::namesAreCaseInsensitive_data() {
    QTest::addColumn<QString>("writeSection");
    QTest::addColumn<QString>("writeKey");
    QTest::addColumn<QString>("readSection");
    QTest::addColumn<QString>("readKey");
    QTest::addColumn<bool>("same");
    QTest::newRow("key case") << "Properties"
                              << "Src  0 Name"
                              << "Properties"
                              << "src  0 name" << true;
    QTest::newRow("section case") << "properties"
                                  << "Router Mode"
                                  << "Properties"
                                  << "Router Mode" << true;
    QTest::newRow("both") << "Properties"
                          << "CommPort"
                          << "PROPERTIES"
                          << "commport" << true;
    // Case is ignored, but the number of blanks is part of the key.
    QTest::newRow("one blank is another key") << "Properties"
                                              << "Src  0 Name"
                                              << "Properties"
                                              << "Src 0 Name" << false;
}

void SettingsStoreTest::namesAreCaseInsensitive() {
    QFETCH(QString, writeSection);
    QFETCH(QString, writeKey);
    QFETCH(QString, readSection);
    QFETCH(QString, readKey);
    QFETCH(bool, same);
    QTemporaryDir dir;
    SettingsStore s(dir.filePath("settings.ini"));
    QVERIFY(s.write(writeSection, writeKey, "value"));
    QCOMPARE(s.read(readSection, readKey, "missing"),
             same ? QStringLiteral("value") : QStringLiteral("missing"));
}

void SettingsStoreTest::keyKeepsItsFirstSpellingAndValuesSurviveARestart() {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    {
        SettingsStore s(path);
        QVERIFY(s.write("Properties", "Src  0 Name", "Camera 1"));
        // The second write, in other case, updates the same entry rather than adding one.
        QVERIFY(s.write("properties", "src  0 name", "Camera One"));
        QVERIFY(s.write("properties", "Router Mode", "AV_and_RS422"));
        QVERIFY(s.write("Properties", "CommPort", "3"));
    }
    SettingsStore again(path);
    QCOMPARE(again.read("Properties", "Src  0 Name"), QStringLiteral("Camera One"));
    QCOMPARE(again.read("Properties", "Router Mode"), QStringLiteral("AV_and_RS422"));
    QCOMPARE(again.read("Properties", "CommPort"), QStringLiteral("3"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Both case spellings are counted, so the test fails if the section was split in two.
    QCOMPARE(text.count("[Properties]") + text.count("[properties]"), 1); // one section
    QVERIFY(text.contains("Src%20%200%20Name=Camera One"));
    // The file keeps the key's first spelling, "Src", never the lower-case one.
    QVERIFY(!text.contains("src%20"));
    QVERIFY(text.contains("CommPort=3"));
}

void SettingsStoreTest::anyTextIsAValue_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("empty") << QString("");
    QTest::newRow("blanks kept") << QString("  padded  ");
    QTest::newRow("long") << QString(5000, QChar('x'));
    QTest::newRow("other scripts") << QString::fromUtf8("Студия 2 — 東京 ☃");
    QTest::newRow("ini syntax") << QString("a=b;c\"d[e]\\f,g");
    QTest::newRow("line breaks") << QString("two\nlines");
    // U+FEFF (a zero-width no-break space, pasted with a name) is a byte order mark in UTF-8
    QTest::newRow("U+FEFF first") << QStringView(u"\uFEFFCam 1").toString();
    QTest::newRow("U+FEFF after an escape") << QStringView(u"\u0004\uFEFFt").toString();
}

void SettingsStoreTest::anyTextIsAValue() {
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    {
        SettingsStore s(path);
        QVERIFY(s.write("Properties", "Dest  5 Name", value));
    }
    SettingsStore again(path);
    QCOMPARE(again.read("Properties", "Dest  5 Name", "missing"), value);
    QVERIFY(again.contains("Properties", "Dest  5 Name"));
}

void SettingsStoreTest::failedWriteIsReported() {
    QTemporaryDir dir;
    // a folder where the file should be: the file cannot be written
    const QString path = dir.filePath("settings.ini");
    // A directory named settings.ini stands where the file should be.
    QVERIFY(QDir().mkpath(path));
    SettingsStore s(path);
    QVERIFY(!s.write("Properties", "Src  1 Name", "x"));
}

void SettingsStoreTest::fullDiskIsReportedAndTheOldFileKept() {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    const QByteArray old = "[Properties]\nCommPort=3\nSrc%20%200%20Name=Camera 1\n";
    QVERIFY(WriteAll(path, old));
    SettingsStore s(path);
    // the disk fills up after 40 bytes
    const bool written =
        WithDiskFullAfter(40, [&] { return s.write("Properties", "Src  1 Name", "Camera 2"); });
    QVERIFY(!written);
    QVERIFY2(s.lastError().contains("too large"), qPrintable(s.lastError()));
    // The old bytes are untouched.
    QCOMPARE(ReadAll(path), old);
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"settings.ini"});
    // The failed write's value is kept in memory for the rest of this store's life.
    QCOMPARE(s.read("Properties", "Src  1 Name"), QStringLiteral("Camera 2")); // for this run
    // once there is room again the next write saves both
    QVERIFY(s.write("Properties", "Src  2 Name", "Camera 3"));
    SettingsStore again(path);
    QCOMPARE(again.read("Properties", "Src  1 Name"), QStringLiteral("Camera 2"));
    QCOMPARE(again.read("Properties", "Src  2 Name"), QStringLiteral("Camera 3"));
}

void SettingsStoreTest::readOnlyFolderIsReported() {
    // Folder permissions do not stop the superuser, so the test would prove nothing.
    if (::geteuid() == 0)
        QSKIP("the superuser writes into read-only folders");
    QTemporaryDir dir;
    const QString folder = dir.filePath("config");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/settings.ini";
    QVERIFY(WriteAll(path, "[Properties]\nCommPort=3\n"));
    // The folder becomes read and search only for its owner. The file's own permissions are left
    // as they were.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    SettingsStore s(path);
    QVERIFY(!s.write("Properties", "CommPort", "4"));
    QVERIFY(!s.lastError().isEmpty());
    // Write access is given back before the content check, and so that QTemporaryDir can delete
    // the folder.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(ReadAll(path), QByteArray("[Properties]\nCommPort=3\n"));
}

void SettingsStoreTest::fileThatCannotBeReadIsNotReplaced() {
    // a named pipe where the file should be: nothing waits for a writer, and nothing replaces it
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    QVERIFY(MakeFifo(path));
    std::unique_ptr<SettingsStore> s;
    // The constructor must return even though no process ever opens the pipe for writing.
    QVERIFY(ReturnsWithoutAWriter(path, [&] { s = std::make_unique<SettingsStore>(path); }));
    // Nothing is read from the pipe, so the default comes back.
    QCOMPARE(s->read("Properties", "CommPort", "1"), QStringLiteral("1"));
    QVERIFY(!s->write("Properties", "CommPort", "2"));
    // lastError gives this exact message for a pipe.
    QCOMPARE(s->lastError(), QStringLiteral("It is a named pipe, not a file"));
    // As with the full disk, the value that could not be saved is still read from memory.
    QCOMPARE(s->read("Properties", "CommPort", "1"), QStringLiteral("2"));
    // The pipe is still there and is still not a regular file.
    QVERIFY(QFileInfo(path).isFile() == false && QFileInfo::exists(path));
}

void SettingsStoreTest::anotherProgramsChangesAreKept() {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    SettingsStore first(path);
    QVERIFY(first.write("Properties", "CommPort", "3"));
    SettingsStore second(path);
    QVERIFY(second.write("Properties", "Src  0 Name", "from the other one"));
    // The first store writes after the second one, and the second store's key must survive. So a
    // write keeps what is in the file at that moment, not only what this store loaded.
    QVERIFY(first.write("Properties", "Router Mode", "AV_and_RS422"));
    SettingsStore again(path);
    QCOMPARE(again.read("Properties", "Src  0 Name"), QStringLiteral("from the other one"));
    QCOMPARE(again.read("Properties", "CommPort"), QStringLiteral("3"));
    QCOMPARE(again.read("Properties", "Router Mode"), QStringLiteral("AV_and_RS422"));
}

void SettingsStoreTest::defaultFileFollowsXdgConfigHome() {
    QTemporaryDir dir;
    // The environment variable is set for the whole test process and is unset again below.
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    QCOMPARE(SettingsStore::DefaultFilePath(), dir.path() + "/rove-vodev/settings.ini");
    // A store made without a path writes to DefaultFilePath(), and the file is created there.
    SettingsStore s;
    QVERIFY(s.write("Properties", "CommPort", "2"));
    QVERIFY(QFile::exists(dir.path() + "/rove-vodev/settings.ini"));
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(SettingsStore::DefaultFilePath(),
             QDir::homePath() + "/.config/rove-vodev/settings.ini");
}

void SettingsStoreTest::numberText_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    // NumberText puts a blank before the number. "Src " + NumberText(0) + " Name" gives "Src  0
    // Name", the two-blank key used in these tests.
    QTest::newRow("0") << 0 << " 0";
    QTest::newRow("12") << 12 << " 12";
    QTest::newRow("63") << 63 << " 63";
}

void SettingsStoreTest::numberText() {
    QFETCH(int, n);
    QFETCH(QString, text);
    QCOMPARE(NumberText(n), text);
}

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "tst_settings_store.moc"
