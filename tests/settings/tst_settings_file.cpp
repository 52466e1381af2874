// The settings file as people and earlier versions wrote it: values read exactly as typed after
// the "=", files written through QSettings read the same and the other way round, one section
// in two spellings, comments, CR LF, a byte order mark, malformed lines, long values and names
// in other scripts.

#include "TestFiles.h"
#include "settings/IniDocument.h"
#include "settings/IniText.h"
#include "settings/SettingsStore.h"

#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace rove;
using namespace rove::test;

namespace {

const QString kProps = QStringLiteral("Properties");
// Two blanks between "Src" and "0". QSettings spells this key "Src%20%200%20Name", and the tests
// below rely on that spelling.
const QString kSrc0 = QStringLiteral("Src  0 Name");

// The lines of a file with the line ends taken off.
QList<QByteArray> Lines(const QByteArray& text) {
    // Splitting on LF alone and then dropping a trailing CR lets LF and CR LF files be compared
    // line by line. A file ending in a line break gives a last, empty element.
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// The entry line QSettings writes for value under "Properties/Src  0 Name".
QByteArray QSettingsLine(const QString& folder, const QString& value) {
    const QString path = folder + QStringLiteral("/qsettings.ini");
    // Starting from no file leaves this value as the only entry QSettings writes.
    QFile::remove(path);
    {
        // The scope ends before ReadAll, so the QSettings destructor has flushed the file by the
        // time it is read.
        QSettings qs(path, QSettings::IniFormat);
        qs.setValue(kProps + QLatin1Char('/') + kSrc0, value);
    }
    for (const QByteArray& line : Lines(ReadAll(path))) {
        // This is the key as QSettings writes it. Returning an empty array when no line matches
        // lets sameAsQSettings detect a missing line.
        if (line.startsWith("Src%20%200%20Name="))
            return line;
    }
    return {};
}

} // namespace

// Each slot writes a file in a QTemporaryDir, then compares what SettingsStore, IniDocument or
// QSettings reads from it, or the exact bytes written back.
class SettingsFileTest : public QObject {
    Q_OBJECT
private slots:
    void valueIsReadAsTyped_data();
    void valueIsReadAsTyped();
    void sameAsQSettings_data();
    void sameAsQSettings();
    void sectionInTwoSpellingsIsOne();
    void handWrittenFileKeepsItsLines();
    void malformedLinesNeverStopAWrite();
    void longValuesAndOtherScripts();
    void anyTextRoundTrips();
    void anyBytesParseAndSettle();
};

void SettingsFileTest::valueIsReadAsTyped_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("value");
    QTest::newRow("comma") << QByteArray("Src  0 Name=Cam 1, left") << "Cam 1, left";
    QTest::newRow("semicolon") << QByteArray("Src  0 Name=Cam 1; left") << "Cam 1; left";
    QTest::newRow("hash") << QByteArray("Src  0 Name=Cam #1 # spare") << "Cam #1 # spare";
    QTest::newRow("quotes inside") << QByteArray("Src  0 Name=Cam \"A\"") << "Cam \"A\"";
    // With the key typed plainly, the quotes belong to the value. Compare the row below, where the
    // QSettings spelling of the key makes them go.
    QTest::newRow("quotes around") << QByteArray("Src  0 Name=\"Cam A\"") << "\"Cam A\"";
    QTest::newRow("blanks") << QByteArray("Src  0 Name=  Cam 1  ") << "  Cam 1  ";
    QTest::newRow("backslash") << QByteArray("Src  0 Name=A\\B") << "A\\B";
    // Only the first "=" splits key from value.
    QTest::newRow("equals") << QByteArray("Src  0 Name==x=y") << "=x=y";
    QTest::newRow("at") << QByteArray("Src  0 Name=@home") << "@home";
    QTest::newRow("empty") << QByteArray("Src  0 Name=") << "";
    // The key is matched with blanks around it trimmed and in any case; the value starts right
    // after "=".
    QTest::newRow("key in any case, blanks around it") << QByteArray("  src  0 NAME =x") << "x";
    QTest::newRow("key as earlier versions wrote it")
        << QByteArray("Src%20%200%20Name=Cam 1") << "Cam 1";
    // When the key is in the QSettings spelling, the value is decoded as QSettings would: the
    // surrounding quotes go.
    QTest::newRow("value as earlier versions wrote it")
        << QByteArray("Src%20%200%20Name=\"Cam 1, left\"") << "Cam 1, left";
    // The two characters backslash and n become one line break, here only because the key has the
    // QSettings spelling.
    QTest::newRow("line break as earlier versions wrote it")
        << QByteArray("Src%20%200%20Name=two\\nlines") << "two\nlines";
}

void SettingsFileTest::valueIsReadAsTyped() {
    QFETCH(QByteArray, line);
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    // CommPort follows the tested line, so the write below changes a different key in the same
    // section.
    QVERIFY(WriteAll(path, "[Properties]\n" + line + "\nCommPort=3\n"));
    SettingsStore s(path);
    // The "missing" default shows the key was found even in the "empty" row, where the value
    // itself is empty.
    QCOMPARE(s.read(kProps, kSrc0, QStringLiteral("missing")), value);
    QCOMPARE(s.read(kProps, QStringLiteral("CommPort")), QStringLiteral("3"));
    // a write elsewhere leaves the typed line as it was
    QVERIFY(s.write(kProps, QStringLiteral("CommPort"), QStringLiteral("4")));
    // The typed line survives the write byte for byte.
    QVERIFY(Lines(ReadAll(path)).contains(line));
    // A fresh store reads from the file, not from the first store's memory.
    QCOMPARE(SettingsStore(path).read(kProps, kSrc0), value);
}

void SettingsFileTest::sameAsQSettings_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QStringLiteral("Camera 1");
    QTest::newRow("empty") << QString();
    QTest::newRow("comma") << QStringLiteral("Cam 1, left");
    QTest::newRow("semicolon") << QStringLiteral("Cam 1; left");
    QTest::newRow("equals") << QStringLiteral("a=b");
    QTest::newRow("blanks") << QStringLiteral("  padded  ");
    QTest::newRow("quotes") << QStringLiteral("say \"hi\"");
    QTest::newRow("backslashes") << QStringLiteral("C:\\new\\folder");
    QTest::newRow("ini syntax") << QStringLiteral("a=b;c\"d[e]\\f,g");
    QTest::newRow("line breaks") << QStringLiteral("two\nlines\r\n");
    // Each control character is followed by a hex digit, so an escape for it must end where the
    // next digit starts.
    QTest::newRow("controls before hex digits") << QStringLiteral("x\x01"
                                                                  "1a\tb\x1f"
                                                                  "F");
    // The explicit length of 4 keeps the NUL inside the string.
    QTest::newRow("nul") << QString::fromUtf16(u"a\0"
                                               "1b",
                                               4);
    QTest::newRow("at") << QStringLiteral("@home");
    // QSettings treats a value that starts with "@" specially, so both a single and a doubled "@"
    // must survive.
    QTest::newRow("two ats") << QStringLiteral("@@ByteArray(x)");
    QTest::newRow("hash") << QStringLiteral("#1 ;x");
    QTest::newRow("other scripts") << QString::fromUtf8("Студия 2 — 東京 ☃ 🎥");
    QTest::newRow("delete character") << QStringLiteral("a\x7f"
                                                        "b");
}

void SettingsFileTest::sameAsQSettings() {
    QFETCH(QString, value);
    QTemporaryDir dir;
    // what earlier versions wrote through QSettings reads the same
    const QString old = dir.filePath(QStringLiteral("old.ini"));
    {
        QSettings qs(old, QSettings::IniFormat);
        qs.setValue(kProps + QLatin1Char('/') + kSrc0, value);
    }
    // A file that QSettings itself wrote reads back the same value.
    QCOMPARE(SettingsStore(old).read(kProps, kSrc0, QStringLiteral("missing")), value);

    // what the store writes reads back exactly, spelled as QSettings spells it, and QSettings
    // reads it the same
    const QString now = dir.filePath(QStringLiteral("now.ini"));
    QVERIFY(SettingsStore(now).write(kProps, kSrc0, value));
    QCOMPARE(SettingsStore(now).read(kProps, kSrc0, QStringLiteral("missing")), value);
    // The line QSettings writes for the same value is the yardstick for the store's own output.
    const QByteArray line = QSettingsLine(dir.path(), value);
    QVERIFY(!line.isEmpty());
    QVERIFY2(Lines(ReadAll(now)).contains(line), ReadAll(now).constData());
    // The free encoders alone produce exactly that line, so callers outside the store spell
    // entries as QSettings does.
    QCOMPARE(EncodeIniKey(kSrc0) + '=' + EncodeIniValue(value), line);
    QSettings back(now, QSettings::IniFormat);
    // QSettings reads the store's file back to the same value.
    QCOMPARE(back.value(kProps + QLatin1Char('/') + kSrc0).toString(), value);
}

void SettingsFileTest::sectionInTwoSpellingsIsOne() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QVERIFY(WriteAll(path, "[Properties]\nCommPort=3\nRouter Mode=Standard\n"
                           "[Ports]\nCom1=/dev/ttyUSB0\n"
                           "[properties]\nrouter mode=AV_and_RS422\nSrc%20%201%20Name=VTR\n"));
    SettingsStore s(path);
    // merged, not shadowed: the later line of a key counts, keys of both copies are there
    QCOMPARE(s.read(QStringLiteral("properties"), QStringLiteral("Router Mode")),
             QStringLiteral("AV_and_RS422"));
    // The key of the second copy is read through the first copy's spelling, so the two copies are
    // merged.
    QCOMPARE(s.read(kProps, QStringLiteral("Src  1 Name")), QStringLiteral("VTR"));
    QCOMPARE(s.read(kProps, QStringLiteral("CommPort")), QStringLiteral("3"));

    QVERIFY(s.write(QStringLiteral("properties"), QStringLiteral("ROUTER MODE"),
                    QStringLiteral("Standard")));
    // one section under its first spelling, one line per key, no stale copy
    QCOMPARE(ReadAll(path), QByteArray("[Properties]\nCommPort=3\nRouter Mode=Standard\n"
                                       "Src%20%201%20Name=VTR\n"
                                       "[Ports]\nCom1=/dev/ttyUSB0\n"));
    QCOMPARE(SettingsStore(path).read(kProps, QStringLiteral("Router Mode")),
             QStringLiteral("Standard"));
}

void SettingsFileTest::handWrittenFileKeepsItsLines() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    // Opens with a UTF-8 byte order mark, uses CR LF, and holds a key before any section, comments
    // of both kinds and blank lines.
    const QByteArray text = "\xEF\xBB\xBF; written by hand\r\n"
                            "top=level\r\n"
                            "\r\n"
                            "[Properties]\r\n"
                            "# the port of the studio router\r\n"
                            "CommPort = 2\r\n"
                            "Src  0 Name=Cam 1, left\r\n"
                            "\r\n"
                            "[Ports]\r\n"
                            "Com2=/dev/ttyUSB1\r\n";
    QVERIFY(WriteAll(path, text));
    SettingsStore s(path);
    // A key before the first section header is read with an empty section name.
    QCOMPARE(s.read(QString(), QStringLiteral("top")), QStringLiteral("level"));
    // The blanks around the key are trimmed, but the blank after "=" stays in the value.
    QCOMPARE(s.read(kProps, QStringLiteral("CommPort")), QStringLiteral(" 2"));
    QCOMPARE(s.read(QStringLiteral("ports"), QStringLiteral("com2")),
             QStringLiteral("/dev/ttyUSB1"));

    QVERIFY(s.write(kProps, QStringLiteral("Dest  0 Name"), QStringLiteral("Monitor")));
    // One write goes to an existing section and one to a section the file does not yet have.
    QVERIFY(s.write(QStringLiteral("Web"), QStringLiteral("Site"), QStringLiteral("x")));
    // every line as it was, the new key after the section's last one, CR LF throughout
    QCOMPARE(ReadAll(path), QByteArray("; written by hand\r\n"
                                       "top=level\r\n"
                                       "\r\n"
                                       "[Properties]\r\n"
                                       "# the port of the studio router\r\n"
                                       "CommPort = 2\r\n"
                                       "Src  0 Name=Cam 1, left\r\n"
                                       "Dest%20%200%20Name=Monitor\r\n"
                                       "\r\n"
                                       "[Ports]\r\n"
                                       "Com2=/dev/ttyUSB1\r\n"
                                       "\r\n"
                                       "[Web]\r\n"
                                       "Site=x\r\n"));
}

void SettingsFileTest::malformedLinesNeverStopAWrite() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    // Holds a line without "=", an unclosed header and a line with no key, followed by a key in
    // the QSettings spelling.
    const QByteArray text = "[Properties]\nthis line has no equals sign\n[broken\n=no key\n"
                            "Src%20%200%20Name=Cam 1\n";
    QVERIFY(WriteAll(path, text));
    SettingsStore s(path);
    QCOMPARE(s.read(kProps, kSrc0), QStringLiteral("Cam 1"));
    QVERIFY(s.write(kProps, kSrc0, QStringLiteral("Cam 2")));
    // The malformed lines are kept exactly as they were, and the key line is rewritten in place
    // with its spelling kept.
    QCOMPARE(ReadAll(path), QByteArray("[Properties]\nthis line has no equals sign\n[broken\n"
                                       "=no key\nSrc%20%200%20Name=Cam 2\n"));
}

void SettingsFileTest::longValuesAndOtherScripts() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    // A value of 1 MiB (1 << 20 bytes) on one line.
    const QByteArray longValue(1 << 20, 'v');
    QVERIFY(WriteAll(path,
                     QByteArray("[Properties]\nlong=") + longValue + "\n[Студия]\nКамера=один\n"));
    SettingsStore s(path);
    QCOMPARE(s.read(kProps, QStringLiteral("long")).size(), longValue.size());
    // Case is ignored for Cyrillic section and key names too.
    QCOMPARE(s.read(QString::fromUtf8("СТУДИЯ"), QString::fromUtf8("камера")),
             QString::fromUtf8("один"));
    const QString name = QString::fromUtf8("Ünïcødé 東京");
    // The section is named in lower case here. The key holds Latin letters with marks and CJK, and
    // the value is 70000 copies of U+6771.
    QVERIFY(s.write(QString::fromUtf8("студия"), name, QString(70000, QChar(0x6771))));
    SettingsStore again(path);
    // The key is read in upper case from a fresh store.
    QCOMPARE(again.read(QString::fromUtf8("Студия"), name.toUpper()),
             QString(70000, QChar(0x6771)));
    // toLatin1 is exact here because every character of the long value is 'v'.
    QCOMPARE(again.read(kProps, QStringLiteral("long")).toLatin1(), longValue);
    // a file that is not UTF-8 still reads, and its lines survive a write
    QVERIFY(WriteAll(path, "[Properties]\nraw=\xff\xfe\nCommPort=1\n"));
    SettingsStore latin(path);
    QVERIFY(latin.write(kProps, QStringLiteral("CommPort"), QStringLiteral("2")));
    QVERIFY(ReadAll(path).contains("raw=\xff\xfe\n"));
    // parsing any bytes never fails
    QCOMPARE(IniDocument::Parse(QByteArray("\0[\0]\0=\0\r\r\n", 11)).keyCount(), 1);
}

void SettingsFileTest::anyTextRoundTrips() {
    // texts made of the characters that matter to the file, in any order: each is written and
    // read back exactly, through the file's text and a second parse of it
    static const char16_t kChars[] = u" ,;=\"\\@#[]%\t\n\r\x01\x1f\x7f"
                                     u"0aF\u00e9\u6771\0";
    // std::size counts the array's terminating NUL. Subtracting 1 drops only that one, so the NUL
    // written inside the literal stays in the alphabet.
    const QString alphabet = QString::fromUtf16(kChars, std::size(kChars) - 1); // with the NUL
    // A fixed seed makes each run use the same 2000 texts, so a failure repeats.
    QRandomGenerator random(11);
    IniDocument document;
    QList<QPair<QString, QString>> written;
    for (int i = 0; i < 2000; ++i) {
        QString key, value;
        // Keys are 1 to 6 characters long and values 0 to 7, so the empty value is tried too.
        const int keyLength = 1 + random.bounded(6);
        for (int k = 0; k < keyLength; ++k)
            key += alphabet.at(random.bounded(int(alphabet.size())));
        const int valueLength = random.bounded(8);
        for (int k = 0; k < valueLength; ++k)
            value += alphabet.at(random.bounded(int(alphabet.size())));
        // The free encoders round-trip each text before it goes through a document.
        QCOMPARE(DecodeIniValue(EncodeIniValue(value)), value);
        QCOMPARE(DecodeIniKey(EncodeIniKey(key)), key);
        // Random keys may repeat or differ only in case, in which case the later setValue
        // overwrites. So the checks below compare with the document, not with the 2000 pairs.
        document.setValue(kProps, key, value);
        written.append({key, value});
    }
    const QByteArray text = document.toText();
    const IniDocument again = IniDocument::Parse(text);
    QCOMPARE(again.keyCount(), document.keyCount());
    // The second document writes the same bytes it was parsed from.
    QCOMPARE(again.toText(), text);
    for (const auto& [key, value] : written)
        QCOMPARE(again.value(kProps, key), document.value(kProps, key));
}

void SettingsFileTest::anyBytesParseAndSettle() {
    // files of random lines: parsing never fails, and a file written once is written the same
    // again (merged sections and keys stay merged, kept lines stay as they are)
    static const char kBytes[] = "[]=;#\"\\% aAbB\r\n\n\n\t\xef\xbb\xbf\xff\0";
    QRandomGenerator random(7);
    for (int i = 0; i < 500; ++i) {
        QByteArray text;
        // Texts are 0 to 199 bytes long, so empty files are among them.
        const int length = random.bounded(200);
        for (int k = 0; k < length; ++k)
            text += kBytes[random.bounded(int(sizeof kBytes) - 1)];
        // The first parse and write settles the text. From then on, a second round must change
        // nothing.
        const QByteArray once = IniDocument::Parse(text).toText();
        IniDocument again = IniDocument::Parse(once);
        QCOMPARE(again.toText(), once);
        // The first write has already merged every repeated section and key.
        QVERIFY(!again.hadDuplicates());
        // The section and key are set in one case and read in the other after a reparse. This
        // shows a new key still joins the settled document.
        again.setValue(QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("x"));
        QCOMPARE(IniDocument::Parse(again.toText()).value(QStringLiteral("B"), QStringLiteral("a")),
                 QStringLiteral("x"));
    }
}

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "tst_settings_file.moc"
