// Data files named without a folder: the working directory first, then the installed data
// folder, then beside the executable.

#include "TestFiles.h"
#include "settings/DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace rove;
using namespace rove::test;

namespace {

// Creates the file or empties an existing one, then writes one byte. A failed open records the
// test failure and returns from Touch only, so the caller goes on running but is already marked
// failed.
void Touch(const QString& path) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("x");
}

} // namespace

// Each slot builds its folders under a QTemporaryDir or in the executable's folder, and checks
// which path FindDataFile or DataFolders gives for a bare name, a name with a folder, or no name.
class DataFilesTest : public QObject {
    Q_OBJECT
private slots:
    void firstFolderHoldingTheFileWins_data();
    void firstFolderHoldingTheFileWins();
    void nameWithAFolderIsTakenAsItStands();
    void dataFoldersAreTheExecutablesTreeThenTheInstalledFolderThenTheExecutables();
    void fileBesideTheExecutableIsFoundAndTheWorkingDirectoryShadowsIt();
};

void DataFilesTest::firstFolderHoldingTheFileWins_data() {
    // Where the file exists (c = working directory, 1 = first data folder, 2 = second), and
    // which of them the lookup gives ("" for none).
    QTest::addColumn<QString>("present");
    QTest::addColumn<QString>("expected");
    // Even with the file in both data folders, the working directory's copy wins.
    QTest::newRow("everywhere") << "c12"
                                << "c";
    QTest::newRow("working directory shadows the data folders") << "c2"
                                                                << "c";
    // Both data folders hold the file, and the one listed first in the folder list wins.
    QTest::newRow("first data folder before the second") << "12"
                                                         << "1";
    QTest::newRow("second data folder") << "2"
                                        << "2";
    // No copy anywhere gives a null QString, not an error.
    QTest::newRow("nowhere") << ""
                             << "";
}

void DataFilesTest::firstFolderHoldingTheFileWins() {
    QFETCH(QString, present);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // Letters of the "present" and "expected" columns map to real folders, so the row "c2" puts
    // the file in cwd and bin but not in data.
    const QMap<QChar, QString> folders{
        {'c', root.filePath("cwd")}, {'1', root.filePath("data")}, {'2', root.filePath("bin")}};
    for (const QString& folder : folders)
        QVERIFY(QDir().mkpath(folder));
    // Each letter in "present" adds one copy; an empty "present" (row "nowhere") creates none.
    for (QChar where : present)
        Touch(folders[where] + "/Rove Vodev 3Y.slk");
    // a folder of that name is not a file
    QVERIFY(QDir().mkpath(folders['c'] + "/didoz_ozivi_varoze.pdf"));

    // The 'c' rows count on this object making folders['c'] the working directory for the rest of
    // the test.
    WorkingDirectory cwd(folders['c']);
    // The null entry in the middle of the list must not end the search: row "2" still expects the
    // copy from the folder after it.
    const QString found =
        FindDataFile("Rove Vodev 3Y.slk", {folders['1'], QString(), folders['2']});
    // An empty "expected" becomes a null QString, so QCOMPARE matches the null result of a failed
    // lookup. Row "12" expects folders['1'] + "/Rove Vodev 3Y.slk".
    const QString wanted =
        expected.isEmpty() ? QString() : folders[expected.at(0)] + "/Rove Vodev 3Y.slk";
    QCOMPARE(found, wanted);
    // Only a file counts: the directory of that name in the working directory is passed over, and
    // so is every other folder.
    QCOMPARE(FindDataFile("didoz_ozivi_varoze.pdf", {folders['1'], folders['2']}), QString());
    // An empty name finds nothing, even though every listed folder exists.
    QCOMPARE(FindDataFile(QString(), {folders['1'], folders['2']}), QString());
}

void DataFilesTest::nameWithAFolderIsTakenAsItStands() {
    QTemporaryDir root;
    QVERIFY(QDir().mkpath(root.filePath("cwd/pictures")));
    QVERIFY(QDir().mkpath(root.filePath("data/pictures")));
    Touch(root.filePath("data/pictures/a.slk"));
    Touch(root.filePath("data/b.slk"));
    WorkingDirectory cwd(root.filePath("cwd"));

    // A name with a folder part is looked up against the working directory only. The data folder's
    // pictures/a.slk is never found, even though it is in the list.
    QCOMPARE(FindDataFile("pictures/a.slk", {root.filePath("data")}), QString());
    Touch(root.filePath("cwd/pictures/a.slk"));
    QCOMPARE(FindDataFile("pictures/a.slk", {root.filePath("data")}),
             root.filePath("cwd/pictures/a.slk"));
    // An absolute path comes back unchanged, here with an empty folder list.
    QCOMPARE(FindDataFile(root.filePath("data/b.slk"), {}), root.filePath("data/b.slk"));
    // Even "./" counts as a folder part, so data/b.slk is not found and nothing is returned.
    QCOMPARE(FindDataFile("./b.slk", {root.filePath("data")}), QString());
}

void DataFilesTest::dataFoldersAreTheExecutablesTreeThenTheInstalledFolderThenTheExecutables() {
    const QStringList folders = DataFolders();
    QCOMPARE(folders.size(), 3);
    // the tree the executable sits in comes first: a package unpacked anywhere finds its files
    QCOMPARE(folders.at(0),
             QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/rove-vodev"));
    // Only the ending of the middle entry is checked.
    QVERIFY2(folders.at(1).endsWith("/share/rove-vodev"), qPrintable(folders.at(1)));
    QCOMPARE(folders.at(2), QCoreApplication::applicationDirPath());
}

void DataFilesTest::fileBesideTheExecutableIsFoundAndTheWorkingDirectoryShadowsIt() {
    // The process id in the name keeps two runs that share the build folder from touching each
    // other's file.
    const QString name =
        QStringLiteral("tst_data_files-%1.slk").arg(QCoreApplication::applicationPid());
    const QString beside = QCoreApplication::applicationDirPath() + "/" + name;
    Touch(beside);
    QTemporaryDir cwdDir;
    WorkingDirectory cwd(cwdDir.path());

    // With no folder list given, the lookup still searches the executable's folder, as the third
    // entry of DataFolders does.
    QCOMPARE(FindDataFile(name), beside);
    Touch(cwdDir.filePath(name));
    // Once a copy exists in the working directory, it shadows the one beside the executable.
    QCOMPARE(FindDataFile(name), cwdDir.filePath(name));
    // Removes the file this test put beside the executable.
    QVERIFY(QFile::remove(beside));
}

QTEST_GUILESS_MAIN(DataFilesTest)
#include "tst_data_files.moc"
