// Files written whole or not at all, and files read only when they are regular files: writes
// that fail part-way (injected, and a real disk that fills up), an old file that must survive,
// no temporary file left behind, and a named pipe that must not hold a read.

#include "FileFaults.h"
#include "TestFiles.h"
#include "settings/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace rove;
using namespace rove::test;

namespace {

// 22 bytes repeated 20 times gives 440 bytes, longer than kNew's 258, so a replacement that only
// overwrote the start would leave old bytes behind and fail the comparison.
const QByteArray kOld = QByteArray("the good old content\r\n").repeated(20);
const QByteArray kNew = QByteArray(258, 'n');

// The system calls with one of them failing: write after `room` bytes, sync, or close.
FileWriteCalls Failing(const QString& what, int room, int error) {
    // Starts from the real calls and swaps only the one named; any other name, such as "full
    // disk", leaves every call real.
    FileWriteCalls calls = SystemFileWriteCalls();
    // Held in a shared pointer so that every copy of the write lambda counts down the same budget
    // across calls.
    auto left = std::make_shared<int>(room);
    if (what == QLatin1String("write")) {
        calls.write = [left, error, real = calls.write](int fd, const char* data, std::size_t n) {
            // Once the budget is spent, each call fails the way write does: -1 with errno set to
            // the row's error.
            if (*left <= 0) {
                errno = error;
                return ssize_t(-1);
            }
            // With room 100 and a 258-byte write, this call writes 100 bytes and leaves 0, so the
            // next call fails; with room 0 the very first call fails.
            const std::size_t now = std::min<std::size_t>(n, std::size_t(*left));
            *left -= int(now);
            return real(fd, data, now); // a short write first, as a filling disk gives
        };
    } else if (what == QLatin1String("sync")) {
        // The data is written in full, but the sync after it fails.
        calls.sync = [error](int) {
            errno = error;
            return -1;
        };
    } else if (what == QLatin1String("close")) {
        // The descriptor is closed for real before the failure is reported, so the test leaves no
        // descriptor open.
        calls.close = [error](int fd) {
            ::close(fd);
            errno = error;
            return -1;
        };
    }
    return calls;
}

// Lists files, folders and system entries such as pipes, without . and .., so a temporary file or
// pipe left beside the target shows up.
QStringList Entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class WholeFileTest : public QObject {
    Q_OBJECT
private slots:
    void writesANewFileAndReplacesAnOldOne();
    void failedWriteLeavesTheOldFile_data();
    void failedWriteLeavesTheOldFile();
    void onlyFilesAreReplaced();
    void writesThroughASymbolicLink();
    void readsTheStartOfAFile();
    void namedPipeIsRefusedAtOnce();
};

// Covers a new file, then a longer old file replaced whole, with its permissions kept and nothing
// else left in the folder.
void WholeFileTest::writesANewFileAndReplacesAnOldOne() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.sav"));
    QString error;
    QVERIFY2(WriteWholeFile(path, kNew, &error), qPrintable(error));
    QCOMPARE(ReadAll(path), kNew);

    QVERIFY(WriteAll(path, kOld));
    // Owner read and write plus group read. The comparison below also expects the User flags,
    // which QFile reports for the current user, who owns the file.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY2(WriteWholeFile(path, kNew, &error), qPrintable(error));
    QCOMPARE(ReadAll(path), kNew); // a longer old file is replaced whole
    QCOMPARE(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                           QFile::WriteUser | QFile::ReadGroup);
    QCOMPARE(Entries(dir), QStringList{QStringLiteral("a.sav")});

    // a name as long as the file system allows leaves no room for a suffix: still saved
    const QString longest = QString(251, QLatin1Char('n')) + QStringLiteral(".sav");
    // 251 characters plus ".sav" give a 255-character name, so no temporary name can be made by
    // adding to it, and the write must still succeed.
    QVERIFY2(WriteWholeFile(dir.filePath(longest), kNew, &error), qPrintable(error));
    QCOMPARE(ReadAll(dir.filePath(longest)), kNew);
}

// Each failure mode runs twice: once with no file yet, once over an existing file that must
// survive.
void WholeFileTest::failedWriteLeavesTheOldFile_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("oldFile");
    for (const bool old : {false, true}) {
        const char* file = old ? "existing file" : "new file";
        QTest::addRow("%s, disk full at once", file) << "write" << 0 << ENOSPC << old;
        // A short write of 100 bytes comes first, and only the next write fails with ENOSPC.
        QTest::addRow("%s, disk full after 100 bytes", file) << "write" << 100 << ENOSPC << old;
        QTest::addRow("%s, device error", file) << "write" << 10 << EIO << old;
        // Here all bytes reach the file, and the failure comes only from the sync after the write.
        QTest::addRow("%s, sync fails", file) << "sync" << 0 << EIO << old;
        QTest::addRow("%s, close fails", file) << "close" << 0 << EDQUOT << old;
        // real system calls on a disk that fills up after 100 bytes
        QTest::addRow("%s, real full disk", file) << "full disk" << 100 << EFBIG << old;
    }
}

void WholeFileTest::failedWriteLeavesTheOldFile() {
    QFETCH(QString, call);
    QFETCH(int, room);
    QFETCH(int, error);
    QFETCH(bool, oldFile);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.cpf"));
    if (oldFile)
        QVERIFY(WriteAll(path, kOld));
    QString text;
    // For "full disk", room becomes the rlim_t limit given to WithDiskFullAfter, and EFBIG is the
    // errno the row expects back.
    if (call == QLatin1String("full disk"))
        QVERIFY(
            !WithDiskFullAfter(rlim_t(room), [&] { return WriteWholeFile(path, kNew, &text); }));
    else
        QVERIFY(!WriteWholeFile(path, kNew, &text, Failing(call, room, error)));
    // The error text must equal strerror of the row's errno exactly, so the system's message is
    // passed on unchanged.
    QCOMPARE(text, QString::fromLocal8Bit(std::strerror(error))); // the system's reason
    if (oldFile)
        QCOMPARE(ReadAll(path), kOld);
    else
        QVERIFY(!QFileInfo::exists(path));
    // no temporary file stays behind
    QCOMPARE(Entries(dir), oldFile ? QStringList{QStringLiteral("a.cpf")} : QStringList{});
}

// A folder and a named pipe are refused with messages of their own. A path in a missing folder
// gives ENOENT's text, and the folder still holds only its two entries afterwards.
void WholeFileTest::onlyFilesAreReplaced() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("folder.sav"));
    const QString pipe = dir.filePath(QStringLiteral("pipe.sav"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(MakeFifo(pipe));
    QString error;
    QVERIFY(!WriteWholeFile(folder, kNew, &error));
    QCOMPARE(error, QStringLiteral("It is a folder, not a file"));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(!WriteWholeFile(pipe, kNew, &error));
    QCOMPARE(error, QStringLiteral("It is a named pipe, not a file"));
    QVERIFY(!WriteWholeFile(dir.filePath(QStringLiteral("none/a.sav")), kNew, &error));
    QCOMPARE(error, QString::fromLocal8Bit(std::strerror(ENOENT)));
    QCOMPARE(Entries(dir).size(), 2);
}

// The link must stay a link, and the file it points to must receive the new content.
void WholeFileTest::writesThroughASymbolicLink() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.sav"));
    const QString link = dir.filePath(QStringLiteral("link.sav"));
    QVERIFY(WriteAll(target, kOld));
    QVERIFY(QFile::link(target, link));
    QString error;
    QVERIFY2(WriteWholeFile(link, kNew, &error), qPrintable(error));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(ReadAll(target), kNew);
}

// The limit is 10 here. The -1 row and the row larger than the file both return the whole file. An
// empty file reads as success with no bytes. A missing path, a folder and a device each give their
// own error.
void WholeFileTest::readsTheStartOfAFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.sav"));
    QVERIFY(WriteAll(path, kOld));
    QCOMPARE(ReadFileStart(path, 10).bytes, kOld.left(10));
    QCOMPARE(ReadFileStart(path, -1).bytes, kOld);
    QCOMPARE(ReadFileStart(path, 100000).bytes, kOld);
    QVERIFY(WriteAll(path, {}));
    const FileStart empty = ReadFileStart(path, 10);
    QVERIFY(empty.ok());
    QVERIFY(empty.bytes.isEmpty());
    const FileStart missing = ReadFileStart(dir.filePath(QStringLiteral("none")), 10);
    QCOMPARE(missing.error, QString::fromLocal8Bit(std::strerror(ENOENT)));
    QCOMPARE(ReadFileStart(dir.path(), 10).error, QStringLiteral("It is a folder, not a file"));
    QCOMPARE(ReadFileStart(QStringLiteral("/dev/null"), 10).error,
             QStringLiteral("It is a device, not a file"));
}

void WholeFileTest::namedPipeIsRefusedAtOnce() {
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    QVERIFY(MakeFifo(pipe));
    FileStart read;
    // Opening a named pipe for reading waits for a writer, so the read must refuse the pipe before
    // it opens it; otherwise the call would not return.
    QVERIFY(ReturnsWithoutAWriter(pipe, [&] { read = ReadFileStart(pipe, 10); }));
    QCOMPARE(read.error, QStringLiteral("It is a named pipe, not a file"));
}

QTEST_GUILESS_MAIN(WholeFileTest)
#include "tst_whole_file.moc"
