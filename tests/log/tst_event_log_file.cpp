// The event log's file: where it is, its rotation, and what the world does to it (a pipe or a
// folder in its place, a folder that cannot be made, a full disk), none of which may disturb
// the application.

#include "FileFaults.h"
#include "TestFiles.h"
#include "log/EventLogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace rove;

namespace {

// Builds count lines of length bytes each, length - 1 copies of c then a newline, so with the
// default of 20 Lines('a', 3) is 60 bytes; the byte counts in the tests below rest on this.
QByteArray Lines(char c, int count, int length = 20) {
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += QByteArray(length - 1, c) + '\n';
    return lines;
}

// Sets an environment variable for its lifetime.
class Environment {
public:
    // Notes whether the variable was set and its old value before changing it. A null value unsets
    // the variable, while an empty but non-null one sets it to the empty string, which lets the
    // "unset" and "empty" rows differ.
    Environment(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Puts back the old value, or unsets the variable if it was not set before, so one data row
    // cannot leak into the next.
    ~Environment() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace

class EventLogFileTest : public QObject {
    Q_OBJECT
private slots:
    void pathFollowsTheStateFolder_data();
    void pathFollowsTheStateFolder();
    void makesItsFolderAndAppends();
    void rotatesAndKeepsThePreviousFile();
    void somethingElseInItsPlaceIsLeftAlone_data();
    void somethingElseInItsPlaceIsLeftAlone();
    void previousFileThatCannotBeReplacedStartsTheLogAgain();
    void fullDiskLosesLinesQuietly();
};

void EventLogFileTest::pathFollowsTheStateFolder_data() {
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QString>("expected");
    // Unset, empty and relative values all fall back to the home folder's .local/state.
    const QString home = QDir::homePath() + "/.local/state/rove-vodev/events.log";
    QTest::newRow("set") << QByteArray("/var/tmp/st") << "/var/tmp/st/rove-vodev/events.log";
    QTest::newRow("unset") << QByteArray() << home;
    QTest::newRow("empty") << QByteArray("") << home;
    QTest::newRow("relative is ignored") << QByteArray("state") << home;
}

void EventLogFileTest::pathFollowsTheStateFolder() {
    QFETCH(QByteArray, state);
    QFETCH(QString, expected);
    Environment env("XDG_STATE_HOME", state);
    QCOMPARE(DefaultEventLogPath(), expected);
}

void EventLogFileTest::makesItsFolderAndAppends() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a/b/rove-vodev/events.log");
    EventLogFile file(path);
    file.append(Lines('a', 2));
    file.append(Lines('b', 1));
    QCOMPARE(test::ReadAll(path), Lines('a', 2) + Lines('b', 1));
}

void EventLogFileTest::rotatesAndKeepsThePreviousFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("events.log");
    // The limit is 100 bytes: an append that brings the file to exactly 100 still fits, and only
    // one that would pass it rotates.
    EventLogFile file(path, 100);
    file.append(Lines('a', 3)); // 60 bytes
    file.append(Lines('b', 2)); // 100: still fits
    QCOMPARE(test::ReadAll(path), Lines('a', 3) + Lines('b', 2));
    QVERIFY(!QFileInfo::exists(path + ".1"));
    file.append(Lines('c', 1)); // would pass the limit: a new file begins
    QCOMPARE(test::ReadAll(path + ".1"), Lines('a', 3) + Lines('b', 2));
    QCOMPARE(test::ReadAll(path), Lines('c', 1));
    // 20 bytes plus 100 would pass the limit, so the c file becomes .1, replacing the a and b
    // file.
    file.append(Lines('d', 5));
    QCOMPARE(test::ReadAll(path + ".1"), Lines('c', 1)); // only one previous file is kept
    QCOMPARE(test::ReadAll(path), Lines('d', 5));
}

void EventLogFileTest::somethingElseInItsPlaceIsLeftAlone_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("folder") << "folder";
    QTest::newRow("file where its folder should be") << "blocked";
}

void EventLogFileTest::somethingElseInItsPlaceIsLeftAlone() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.filePath("rove-vodev/events.log");
    QVERIFY(QDir().mkpath(dir.filePath("rove-vodev")));
    if (kind == "pipe")
        QVERIFY(test::MakeFifo(path));
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path));
    else
        path = dir.filePath("plain/rove-vodev/events.log");
    if (kind == "blocked")
        QVERIFY(test::WriteAll(dir.filePath("plain"), "x"));
    EventLogFile file(path);
    // opening a pipe that nobody reads would hold the application up for ever
    QVERIFY(test::ReturnsWithoutAReader(path, [&] {
        file.append(Lines('a', 1));
        file.append(Lines('b', 1));
    }));
    // Afterwards nothing has turned the path into a regular file, and nothing was rotated to .1.
    QVERIFY(!QFileInfo(path).isFile());
    QVERIFY(!QFileInfo::exists(path + ".1"));
}

void EventLogFileTest::previousFileThatCannotBeReplacedStartsTheLogAgain() {
    QTemporaryDir dir;
    const QString path = dir.filePath("events.log");
    // 80 bytes then 40 would pass the limit of 100, so a rotation is due, but .1 is a folder with
    // contents. The log still starts again with only the b lines, and the folder is kept.
    QVERIFY(QDir().mkpath(path + ".1/inside")); // a folder with contents where .1 goes
    EventLogFile file(path, 100);
    file.append(Lines('a', 4));
    file.append(Lines('b', 2));
    QCOMPARE(test::ReadAll(path), Lines('b', 2)); // bounded all the same
    QVERIFY(QFileInfo(path + ".1/inside").isDir());
}

void EventLogFileTest::fullDiskLosesLinesQuietly() {
    QTemporaryDir dir;
    const QString path = dir.filePath("events.log");
    EventLogFile file(path);
    // The disk takes 50 bytes: all 40 bytes of a fit, then 10 of b. The appends must not fail
    // loudly, and what was written first stays at the start of the file.
    test::WithDiskFullAfter(50, [&] {
        file.append(Lines('a', 2)); // 40 bytes
        file.append(Lines('b', 2)); // only 10 of these fit
        file.append(Lines('c', 1));
    });
    QVERIFY(test::ReadAll(path).startsWith(Lines('a', 2)));
    QVERIFY(QFileInfo(path).size() <= 50);
    // Outside the full disk, a later append lands at the end of the same file.
    file.append(Lines('d', 1)); // room again: the log goes on
    QVERIFY(test::ReadAll(path).endsWith(Lines('d', 1)));
}

QTEST_GUILESS_MAIN(EventLogFileTest)
#include "tst_event_log_file.moc"
