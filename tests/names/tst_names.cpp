// The names' settings keys, defaults, reset names, tooltips and dialog captions, and storing a
// name with its read-back.

#include "TestFiles.h"
#include "names/Names.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace rove;
using namespace rove::test;

class NamesTest : public QObject {
    Q_OBJECT
private slots:
    void textsOfARow_data();
    void textsOfARow();
    void dialogCaptions_data();
    void dialogCaptions();
    void resetText_data();
    void resetText();
    void storedNamesAndDefaults();
    void storingReadsTheNameBack();
    void aFailedWriteKeepsTheText();
    void aMalformedLineIsNoFailedWrite_data();
    void aMalformedLineIsNoFailedWrite();
};

void NamesTest::textsOfARow_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("sourceKey");
    QTest::addColumn<QString>("destinationKey");
    QTest::addColumn<QString>("sourceDefault");
    QTest::addColumn<QString>("destinationDefault");
    QTest::addColumn<QString>("sourceReset");
    QTest::addColumn<QString>("destinationReset");
    QTest::addColumn<QString>("tooltip");
    // Keys use the 0-based row after two blanks, defaults the 1-based number after two blanks, and
    // reset names the 1-based number after one blank: row 9 gives "Src  9 Name", "SRC  10" and
    // "Src 10".
    QTest::newRow("row 0") << 0 << "Src  0 Name"
                           << "Dest  0 Name"
                           << "SRC  1"
                           << "Destination  1"
                           << "Src 1"
                           << "Dest 1"
                           << "[#1] n";
    QTest::newRow("row 9") << 9 << "Src  9 Name"
                           << "Dest  9 Name"
                           << "SRC  10"
                           << "Destination  10"
                           << "Src 10"
                           << "Dest 10"
                           << "[#10] n";
    QTest::newRow("row 63") << 63 << "Src  63 Name"
                            << "Dest  63 Name"
                            << "SRC  64"
                            << "Destination  64"
                            << "Src 64"
                            << "Dest 64"
                            << "[#64] n";
}

void NamesTest::textsOfARow() {
    QFETCH(int, row);
    QFETCH(QString, sourceKey);
    QFETCH(QString, destinationKey);
    QFETCH(QString, sourceDefault);
    QFETCH(QString, destinationDefault);
    QFETCH(QString, sourceReset);
    QFETCH(QString, destinationReset);
    QFETCH(QString, tooltip);
    QCOMPARE(SourceNameKey(row), sourceKey);
    QCOMPARE(DestinationNameKey(row), destinationKey);
    QCOMPARE(DefaultSourceName(row), sourceDefault);
    QCOMPARE(DefaultDestinationName(row), destinationDefault);
    QCOMPARE(ResetSourceName(row), sourceReset);
    QCOMPARE(ResetDestinationName(row), destinationReset);
    // The tooltip puts the 1-based row in brackets before the name; an empty name still keeps the
    // blank after it, so row 4 gives "[#5] ".
    QCOMPARE(TileTooltip(row, QStringLiteral("n")), tooltip);
    QCOMPARE(TileTooltip(4, QString()), QStringLiteral("[#5] "));
}

void NamesTest::dialogCaptions_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    // Indexes 0 to 63 are sources and 64 to 127 destinations, each captioned with its 1-based
    // number: 127 is destination row 63, so "Destination # 64 Name".
    QTest::newRow("source row 0") << 0 << "Source # 1 Name";
    QTest::newRow("source row 63") << 63 << "Source # 64 Name";
    QTest::newRow("destination row 0") << 64 << "Destination # 1 Name";
    QTest::newRow("destination row 63") << 127 << "Destination # 64 Name";
}

void NamesTest::dialogCaptions() {
    QFETCH(int, index);
    QFETCH(QString, caption);
    QCOMPARE(NameDialogCaption(index), caption);
}

void NamesTest::resetText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reset");
    // Case is ignored, but the whole text must match with no blank trimmed, so a part of it or the
    // empty text is no reset.
    QTest::newRow("as written") << "licbi_igt_esbue" << true;
    QTest::newRow("upper case") << "LICBI_IGT_ESBUE" << true;
    QTest::newRow("mixed case") << "Licbi_Igt_Esbue" << true;
    QTest::newRow("leading blank") << " licbi_igt_esbue" << false;
    QTest::newRow("trailing blank") << "licbi_igt_esbue " << false;
    QTest::newRow("part of it") << "licbi_igt" << false;
    QTest::newRow("empty") << "" << false;
}

void NamesTest::resetText() {
    QFETCH(QString, text);
    QFETCH(bool, reset);
    QCOMPARE(IsNameResetText(text), reset);
}

void NamesTest::storedNamesAndDefaults() {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    // With no file yet the defaults are read; the writes below use other cases for section and key
    // to show that both are matched without regard to case.
    QCOMPARE(ReadSourceName(settings, 0), QStringLiteral("SRC  1"));
    QCOMPARE(ReadDestinationName(settings, 63), QStringLiteral("Destination  64"));
    QVERIFY(settings.write("PROPERTIES", "dest  63 name", "Wall"));
    QVERIFY(settings.write("Properties", "Src  0 Name", ""));
    QCOMPARE(ReadDestinationName(settings, 63), QStringLiteral("Wall"));
    QCOMPARE(ReadSourceName(settings, 0), QString()); // a stored empty name is a name
}

void NamesTest::storingReadsTheNameBack() {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    // The old value sits under a key written in other cases; the read-back from a fresh store on
    // the same file must still give the new name.
    QVERIFY(settings.write("properties", "src  4 NAME", "old"));
    QString caption;
    QVERIFY(StoreName(settings, SourceNameKey(4), QStringLiteral("Camera 5"), caption));
    // The caption out-parameter receives the stored name, here the text exactly as given.
    QCOMPARE(caption, QStringLiteral("Camera 5"));
    // A new store on the same path stands for the next run.
    SettingsStore again(dir.filePath("settings.ini"));
    QCOMPARE(ReadSourceName(again, 4), QStringLiteral("Camera 5"));
}

void NamesTest::aFailedWriteKeepsTheText() {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    QVERIFY(QDir().mkpath(path)); // a folder where the file should be
    SettingsStore settings(path);
    QString caption;
    // The write fails because the path is a folder, yet the caption is still filled with the new
    // text so the caller can show it.
    QVERIFY(!StoreName(settings, DestinationNameKey(2), QStringLiteral("Studio B"), caption));
    QCOMPARE(caption, QStringLiteral("Studio B"));
}

void NamesTest::aMalformedLineIsNoFailedWrite_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("no equals sign") << QByteArray("Studio A cameras");
    QTest::newRow("unclosed section") << QByteArray("[Properties");
    QTest::newRow("no key") << QByteArray("=Cam 1");
    QTest::newRow("unclosed quote") << QByteArray("Src%20%201%20Name=\"Cam 2");
}

void NamesTest::aMalformedLineIsNoFailedWrite() {
    // a settings file with one line the store cannot make sense of: the name is stored, and
    // the store says so
    QFETCH(QByteArray, line);
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    // The malformed line sits between two well-formed keys, so the checks below see whether the
    // store keeps its neighbours when it rewrites the file.
    QVERIFY(WriteAll(path, "[Properties]\nCommPort=2\n" + line + "\nRouter Mode=Standard\n"));
    SettingsStore settings(path);
    QString caption;
    // StoreName must report success here: one unparsable line is not treated as a failed write.
    QVERIFY(StoreName(settings, SourceNameKey(0), QStringLiteral("Camera 1"), caption));
    QCOMPARE(caption, QStringLiteral("Camera 1"));
    SettingsStore again(path);
    QCOMPARE(ReadSourceName(again, 0), QStringLiteral("Camera 1"));
    // The keys before and after the malformed line must survive the rewrite with their values.
    QCOMPARE(again.read("Properties", "CommPort"), QStringLiteral("2"));
    QCOMPARE(again.read("Properties", "Router Mode"), QStringLiteral("Standard"));
    QVERIFY(ReadAll(path).contains("\n" + line + "\n")); // the line itself stays
}

QTEST_GUILESS_MAIN(NamesTest)
#include "tst_names.moc"
