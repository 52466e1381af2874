// The name book: the names read from the settings (the defaults where none is stored), a rename
// stored at once and signalled with its index, the reset text, a settings file that cannot be
// written (the name kept for the run, the failure told), and any text kept exactly as given.

#include "names/NameBook.h"
#include "names/Names.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace rove;

namespace {

// The indexes of the signals a spy on namesChanged has seen.
QList<int> Signalled(const QSignalSpy& spy) {
    QList<int> indexes;
    for (const QList<QVariant>& arguments : spy)
        indexes << arguments.at(0).toInt();
    return indexes;
}

// A settings store on a file in a folder of its own.
struct Settings {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("settings.ini"));
    SettingsStore store{path};
};

} // namespace

class NameBookTest : public QObject {
    Q_OBJECT
private slots:
    void readsStoredNamesAndDefaults();
    void renameStoresAndSignalsTheRow_data();
    void renameStoresAndSignalsTheRow();
    void renameOrReset_data();
    void renameOrReset();
    void aFailedWriteKeepsTheName();
    void indexesThatNameNothing_data();
    void indexesThatNameNothing();
    void loadReadsTheStoreAgain();
};

void NameBookTest::readsStoredNamesAndDefaults() {
    Settings s;
    // key names are not case-sensitive; "Src 2 Name" (one blank) is another key
    QVERIFY(s.store.write("properties", "src  4 name", "Camera 5"));
    QVERIFY(s.store.write("Properties", "Dest  63 Name", "Monitor wall"));
    QVERIFY(s.store.write("Properties", "Src 2 Name", "not mine"));
    QVERIFY(s.store.write("Properties", "Dest  0 Name", "")); // a stored empty name is a name
    const NameBook book(s.store);
    QCOMPARE(book.sourceName(0), QStringLiteral("SRC  1"));
    QCOMPARE(book.sourceName(2), QStringLiteral("SRC  3"));
    QCOMPARE(book.sourceName(4), QStringLiteral("Camera 5"));
    QCOMPARE(book.sourceName(63), QStringLiteral("SRC  64"));
    QCOMPARE(book.destinationName(0), QString());
    QCOMPARE(book.destinationName(1), QStringLiteral("Destination  2"));
    QCOMPARE(book.destinationName(63), QStringLiteral("Monitor wall"));
    // by the naming dialog's index
    QCOMPARE(book.name(4), QStringLiteral("Camera 5"));
    QCOMPARE(book.name(64 + 63), QStringLiteral("Monitor wall"));
    // rows outside 0..63 have no name
    for (int row : {-1, 64, 1000}) {
        QCOMPARE(book.sourceName(row), QString());
        QCOMPARE(book.destinationName(row), QString());
    }
    QCOMPARE(book.name(128), QString());
    QCOMPARE(book.name(NameBook::kAllNames), QString());
}

void NameBookTest::renameStoresAndSignalsTheRow_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("source row 0") << 0 << "Camera 1"
                                  << "Src  0 Name";
    QTest::newRow("source row 63, markup") << 63 << "<b>Cam</b> <img src=\"x.png\">"
                                           << "Src  63 Name";
    QTest::newRow("destination row 0, ampersand") << 64 << "A & B"
                                                  << "Dest  0 Name";
    QTest::newRow("destination row 63, blanks") << 127 << "  VTR 2  "
                                                << "Dest  63 Name";
    QTest::newRow("destination row 5, empty") << 69 << ""
                                              << "Dest  5 Name";
    QTest::newRow("source row 9, INI characters") << 9 << "a=b; [c] \"d\" \\e, f#g"
                                                  << "Src  9 Name";
    // a rename takes the text as it is: only the naming dialog's OK knows the reset text
    QTest::newRow("source row 1, the reset text") << 1 << "licbi_igt_esbue"
                                                  << "Src  1 Name";
}

void NameBookTest::renameStoresAndSignalsTheRow() {
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, key);
    Settings s;
    NameBook book(s.store);
    QSignalSpy changed(&book, &NameBook::namesChanged);
    QCOMPARE(book.rename(index, name), NameWrite::Stored);
    QCOMPARE(Signalled(changed), QList<int>{index});
    const int row = index % 64;
    const bool destination = index >= 64;
    QCOMPARE(book.name(index), name);
    QCOMPARE(destination ? book.destinationName(row) : book.sourceName(row), name);
    // the other side of the same row, and the other rows, keep their names
    QCOMPARE(destination ? book.sourceName(row) : book.destinationName(row),
             destination ? DefaultSourceName(row) : DefaultDestinationName(row));
    QCOMPARE(book.sourceName((row + 1) % 64), DefaultSourceName((row + 1) % 64));
    // stored under its key at once: the next run reads it exactly
    QCOMPARE(s.store.read("Properties", key, "missing"), name);
    SettingsStore again(s.path);
    QCOMPARE(NameBook(again).name(index), name);

    // the same name again is stored and signalled again
    QCOMPARE(book.rename(index, name), NameWrite::Stored);
    QCOMPARE(Signalled(changed), (QList<int>{index, index}));
}

void NameBookTest::renameOrReset_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("resets");
    // which texts are the reset text is IsNameResetText's (tst_names)
    QTest::newRow("the reset text") << "Licbi_Igt_Esbue" << true;
    QTest::newRow("the reset text after a blank") << " licbi_igt_esbue" << false;
    QTest::newRow("an ordinary name") << "Studio A" << false;
}

void NameBookTest::renameOrReset() {
    QFETCH(QString, text);
    QFETCH(bool, resets);
    Settings s;
    QVERIFY(s.store.write("Properties", "Src  9 Name", "Camera 10"));
    NameBook book(s.store);
    QSignalSpy changed(&book, &NameBook::namesChanged);
    QCOMPARE(book.renameOrReset(64 + 5, text), NameWrite::Stored);
    if (!resets) {
        QCOMPARE(Signalled(changed), QList<int>{64 + 5});
        QCOMPARE(book.destinationName(5), text);
        QCOMPARE(s.store.read("Properties", "Dest  5 Name"), text);
        QCOMPARE(book.sourceName(9), QStringLiteral("Camera 10"));
        QVERIFY(!s.store.contains("Properties", "Dest  0 Name"));
        return;
    }
    // one signal for all 128, every name stored
    QCOMPARE(Signalled(changed), QList<int>{NameBook::kAllNames});
    SettingsStore again(s.path);
    for (int i = 0; i < 64; ++i) {
        const QString n = QString::number(i + 1);
        QCOMPARE(book.sourceName(i), QStringLiteral("Src ") + n);
        QCOMPARE(book.destinationName(i), QStringLiteral("Dest ") + n);
        QCOMPARE(again.read("Properties", SourceNameKey(i)), QStringLiteral("Src ") + n);
        QCOMPARE(again.read("Properties", DestinationNameKey(i)), QStringLiteral("Dest ") + n);
    }
}

void NameBookTest::aFailedWriteKeepsTheName() {
    Settings s;
    QVERIFY(s.store.write("Properties", "Dest  3 Name", "Edit 1"));
    NameBook book(s.store);
    QVERIFY(QFile::remove(s.path));
    QVERIFY(QDir().mkpath(s.path)); // a folder where the file should be: no write succeeds
    QSignalSpy changed(&book, &NameBook::namesChanged);

    // the name is kept for the run and signalled; the caller learns that it was not stored
    QCOMPARE(book.rename(64 + 3, QStringLiteral("Edit 2")), NameWrite::NotStored);
    QCOMPARE(book.destinationName(3), QStringLiteral("Edit 2"));
    QCOMPARE(Signalled(changed), QList<int>{64 + 3});
    QCOMPARE(book.notStoredText(),
             QStringLiteral("The name could not be saved: the settings file \"") + s.path +
                 QStringLiteral("\" cannot be written. The new name is shown until the "
                                "application ends."));

    // a reset that cannot be stored: every name reset for the run, one failure for all 128
    QCOMPARE(book.renameOrReset(0, QStringLiteral("licbi_igt_esbue")), NameWrite::NotStored);
    QCOMPARE(book.destinationName(3), QStringLiteral("Dest 4"));
    QCOMPARE(book.sourceName(63), QStringLiteral("Src 64"));
    QCOMPARE(Signalled(changed), (QList<int>{64 + 3, NameBook::kAllNames}));
    QVERIFY(QFileInfo(s.path).isDir());
}

void NameBookTest::indexesThatNameNothing_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("all names") << int(NameBook::kAllNames);
    QTest::newRow("below") << -2;
    QTest::newRow("past the destinations") << 128;
    QTest::newRow("far off") << 1000;
}

void NameBookTest::indexesThatNameNothing() {
    QFETCH(int, index);
    Settings s;
    NameBook book(s.store);
    QSignalSpy changed(&book, &NameBook::namesChanged);
    QCOMPARE(book.rename(index, QStringLiteral("x")), NameWrite::NoSuchName);
    // not even the reset text reaches the names through an index that names nothing
    QCOMPARE(book.renameOrReset(index, QStringLiteral("licbi_igt_esbue")), NameWrite::NoSuchName);
    QVERIFY(changed.isEmpty());
    QVERIFY(!QFileInfo::exists(s.path)); // nothing was written
    QCOMPARE(book.sourceName(0), QStringLiteral("SRC  1"));
}

void NameBookTest::loadReadsTheStoreAgain() {
    Settings s;
    NameBook book(s.store);
    QSignalSpy changed(&book, &NameBook::namesChanged);
    QVERIFY(s.store.write("Properties", "Src  7 Name", "Graphics"));
    QCOMPARE(book.sourceName(7), QStringLiteral("SRC  8")); // the book has its own copy
    book.load();
    QCOMPARE(book.sourceName(7), QStringLiteral("Graphics"));
    QCOMPARE(Signalled(changed), QList<int>{NameBook::kAllNames});
}

QTEST_GUILESS_MAIN(NameBookTest)
#include "tst_name_book.moc"
