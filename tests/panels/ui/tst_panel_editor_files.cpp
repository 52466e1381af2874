// The panel editor's file commands with faked dialogs and message boxes: saving, loading, the
// " not found!" loop, refused files, the extension and the remembered folder.

#include "PanelEditorFixture.h"
#include "TestFiles.h"

#include "panels/PanelFile.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

using namespace rove;
using namespace rove::test;

namespace {

// The default map's file, byte by byte.
QByteArray GoldenDefault() {
    // Each file byte is the slot's map value plus 97. The default map's slots 0 to 63 hold 0 to
    // 63, written as 97 to 160, and slots 64 to 95 hold 0 to 31, written as 97 to 128; a CR LF
    // pair ends the 98-byte file.
    QByteArray golden;
    for (int b = 97; b <= 160; ++b)
        golden.append(char(b));
    for (int b = 97; b <= 128; ++b)
        golden.append(char(b));
    return golden + "\r\n";
}

// store is declared after dir, so the temporary folder exists before the settings file path is
// taken from it. Each test starts with an empty settings file, and the editor is opened only after
// settings points at the store.
struct FileFixture : EditorFixture {
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("settings.ini"))};
    FileFixture() {
        settings = &store;
        open();
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

} // namespace

class PanelEditorFilesTest : public QObject {
    Q_OBJECT
private slots:
    void saveWritesTheFileBytesOfTheMap();
    void saveAddsTheExtension();
    void cancellingLeavesMapAndDiskAlone();
    void saveFailureIsShownAndNothingElseChanges();
    void loadTakesTheMapAndKeepsTheLayout();
    void loadThenSaveGivesAnIdenticalFile();
    void missingFileIsReportedAndTheDialogOffered_data();
    void missingFileIsReportedAndTheDialogOffered();
    void loadFindsTheFileWithoutItsExtensionTyped();
    void badFilesLeaveTheMap_data();
    void badFilesLeaveTheMap();
    void dialogsStartInTheFolderLastUsed();
    void whatIsNotAFileIsRefusedWithoutOpeningIt_data();
    void whatIsNotAFileIsRefusedWithoutOpeningIt();
    void thePlatformDialogStartsInTheFolderAndPassesAMissingName();
};

void PanelEditorFilesTest::saveWritesTheFileBytesOfTheMap() {
    FileFixture f;
    const QString target = f.path(QStringLiteral("default.cpf"));
    // The faked dialog hands back this path once; any later dialog finds no answer and acts as a
    // cancel.
    f.dialogAnswers << target;
    QTest::mouseClick(f.save(), Qt::LeftButton);
    QCOMPARE(f.dialogs.size(), 1);
    const PanelFileDialog& d = f.dialogs[0];
    QCOMPARE(d.kind, PanelFileDialog::Kind::Save);
    QCOMPARE(d.title, QStringLiteral("Save Control Panel File"));
    QCOMPARE(d.filter, QStringLiteral("Control Panel Files (*.cpf)"));
    QCOMPARE(d.fileName, QStringLiteral("Untitled.cpf"));
    // The hook records the editor's enabled state while the dialog is up: false then, enabled
    // again after, as the next check shows.
    QCOMPARE(f.editorEnabledInDialog, QList<bool>{false}); // no input while the dialog is up
    QVERIFY(f.editor->isEnabled());
    QCOMPARE(ReadAll(target), GoldenDefault());
    QVERIFY(f.messages.isEmpty());
    // Only the disable from opening the editor is recorded, so saving neither re-enables nor
    // toggles the main window.
    QCOMPARE(f.mainEnabled, QList<bool>{false}); // the main window stays disabled
}

void PanelEditorFilesTest::saveAddsTheExtension() {
    FileFixture f;
    // A name typed without the extension gets .cpf appended before writing, and the bare name is
    // never created.
    f.dialogAnswers << f.path(QStringLiteral("studio"));
    f.editor->Save_file_Click();
    QCOMPARE(ReadAll(f.path(QStringLiteral("studio.cpf"))), GoldenDefault());
    QVERIFY(!QFile::exists(f.path(QStringLiteral("studio"))));
    // GetFileName itself returns the completed path, or nothing when cancelled
    f.dialogAnswers << f.path(QStringLiteral("other"));
    // The first call uses the queued answer and gains the extension. The second finds the queue
    // empty, so the hook answers as a cancel and GetFileName returns an empty string.
    QCOMPARE(f.editor->GetFileName(QStringLiteral("Untitled.cpf")),
             f.path(QStringLiteral("other.cpf")));
    QCOMPARE(f.editor->GetFileName(QStringLiteral("Untitled.cpf")), QString());
}

void PanelEditorFilesTest::cancellingLeavesMapAndDiskAlone() {
    FileFixture f;
    f.panel.PanelData[3] = 50;
    const QStringList before = QDir(f.dir.path()).entryList(QDir::Files);
    // No answers are queued, so both dialogs are cancelled; each command still shows its dialog,
    // which makes two recorded dialogs.
    f.editor->Save_file_Click();
    f.editor->Load_file_Click();
    QCOMPARE(f.dialogs.size(), 2);
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), before);
    QCOMPARE(f.panel.PanelData[3], std::uint8_t(50));
    QVERIFY(f.messages.isEmpty());
    QVERIFY(f.editor->isEnabled());
}

void PanelEditorFilesTest::saveFailureIsShownAndNothingElseChanges() {
    FileFixture f;
    // The folder gone does not exist, so the write fails. The message names the path with native
    // separators, and the map stays at the default from opening.
    const QString target = f.path(QStringLiteral("gone/map.cpf"));
    f.dialogAnswers << target;
    f.editor->Save_file_Click();
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages[0].contains(QDir::toNativeSeparators(target)), qPrintable(f.messages[0]));
    QCOMPARE(f.panel.PanelData, DefaultMap());
    QVERIFY(f.editor->isEnabled());
    // SaveFileAs reports the failure as false and shows a second message without any dialog.
    QVERIFY(!f.editor->SaveFileAs(target));
    QCOMPARE(f.messages.size(), 2);
}

void PanelEditorFilesTest::loadTakesTheMapAndKeepsTheLayout() {
    FileFixture f;
    // Choosing type 2 first shows that loading keeps the chosen type and layout.
    EditorFixture::choose(f.type(), 2);
    PanelMap map{};
    for (int i = 0; i < kPanelSlots; ++i)
        map[std::size_t(i)] = std::uint8_t(63 - i % 64);
    const QString source = f.path(QStringLiteral("map.cpf"));
    QVERIFY(WriteAll(source, PanelFileBytes(map)));
    f.dialogAnswers << source;
    QTest::mouseClick(f.load(), Qt::LeftButton);

    const PanelFileDialog& d = f.dialogs.value(0);
    QCOMPARE(d.kind, PanelFileDialog::Kind::Open);
    QCOMPARE(d.title, QStringLiteral("Open Control Panel File"));
    QCOMPARE(d.filter, QStringLiteral("Control Panel Files (*.cpf)"));
    // The open dialog starts with no file name, unlike save's Untitled.cpf.
    QCOMPARE(d.fileName, QString());
    QCOMPARE(f.editorEnabledInDialog, QList<bool>{false});
    QVERIFY(f.editor->isEnabled());

    QCOMPARE(f.panel.PanelData, map);
    QCOMPARE(f.type()->currentIndex(), 2);
    // Slot 40 is not shown for type 2, yet its caption is still updated from the loaded map.
    QVERIFY(!Shown(f.button(40)));
    QCOMPARE(f.button(0)->text(), QStringLiteral("src 63"));
    QCOMPARE(f.button(64)->text(), QStringLiteral("dst 63"));
    QCOMPARE(f.button(40)->text(), QStringLiteral("src 23")); // hidden buttons too
    QVERIFY(f.messages.isEmpty());
}

void PanelEditorFilesTest::loadThenSaveGivesAnIdenticalFile() {
    FileFixture f;
    QByteArray original;
    for (int i = 0; i < kPanelSlots; ++i)
        original.append(char(97 + (i * 13 + 5) % 64));
    original.append("\r\n");
    const QString in = f.path(QStringLiteral("in.cpf"));
    const QString out = f.path(QStringLiteral("out.cpf"));
    QVERIFY(WriteAll(in, original));
    f.dialogAnswers << in << out;
    f.editor->Load_file_Click();
    f.editor->Save_file_Click();
    QCOMPARE(ReadAll(out), original);

    // a 96-byte file without a line end loads alike and is saved with one
    QVERIFY(WriteAll(in, GoldenDefault().left(96)));
    f.dialogAnswers << in << out;
    f.editor->Load_file_Click();
    QCOMPARE(f.panel.PanelData, DefaultMap());
    f.editor->Save_file_Click();
    QCOMPARE(ReadAll(out), GoldenDefault());
}

void PanelEditorFilesTest::missingFileIsReportedAndTheDialogOffered_data() {
    QTest::addColumn<bool>("thenPickAFile");
    QTest::newRow("then cancel") << false;
    QTest::newRow("then pick an existing file") << true;
}

void PanelEditorFilesTest::missingFileIsReportedAndTheDialogOffered() {
    QFETCH(bool, thenPickAFile);
    FileFixture f;
    f.panel.PanelData.fill(1);
    const QString missing = f.path(QStringLiteral("missing.cpf"));
    const QString existing = f.path(QStringLiteral("there.cpf"));
    QVERIFY(WriteAll(existing, GoldenDefault()));
    // The same missing path is answered twice. Each time, load reports it with " not found!" and
    // offers the dialog again; the third dialog either cancels or picks the existing file.
    f.dialogAnswers << missing << missing;
    if (thenPickAFile)
        f.dialogAnswers << existing;
    f.editor->Load_file_Click();

    const QString notFound = QDir::toNativeSeparators(missing) + QStringLiteral(" not found!");
    QCOMPARE(f.messages, (QStringList{notFound, notFound}));
    QCOMPARE(f.dialogs.size(), 3);
    for (const PanelFileDialog& d : f.dialogs)
        QCOMPARE(d.fileName, QString()); // the dialog opens again with an empty name
    PanelMap ones{};
    ones.fill(1);
    // Cancelling after the loop leaves the map of ones, while picking the existing file loads the
    // default map.
    QCOMPARE(f.panel.PanelData, thenPickAFile ? DefaultMap() : ones);
    QVERIFY(f.editor->isEnabled());
}

void PanelEditorFilesTest::loadFindsTheFileWithoutItsExtensionTyped() {
    FileFixture f;
    f.panel.PanelData.fill(2);
    QVERIFY(WriteAll(f.path(QStringLiteral("studio.cpf")), GoldenDefault()));
    // Only studio.cpf exists, yet typing studio loads it without a message, so load also tries the
    // name with .cpf added.
    f.dialogAnswers << f.path(QStringLiteral("studio"));
    f.editor->Load_file_Click();
    QCOMPARE(f.panel.PanelData, DefaultMap());
    QVERIFY(f.messages.isEmpty());

    // a file that exists as typed is taken as it is
    PanelMap fives{};
    fives.fill(5);
    // A file named plain exists without an extension and is loaded as typed.
    QVERIFY(WriteAll(f.path(QStringLiteral("plain")), PanelFileBytes(fives)));
    f.dialogAnswers << f.path(QStringLiteral("plain"));
    f.editor->Load_file_Click();
    QCOMPARE(f.panel.PanelData, fives);
}

void PanelEditorFilesTest::badFilesLeaveTheMap_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("badSlot"); // -1: too short to be a panel file
    QByteArray low = GoldenDefault();
    // Index 37 gets 96, one below the lowest valid byte 97, so slot 37 is reported.
    low[37] = char(96);
    QByteArray high = GoldenDefault();
    // Index 90 gets 161, one above 160, and index 91 is bad too; the expected message names slot
    // 90, the first bad one.
    high[90] = char(161);
    high[91] = char(0);
    // An empty file and a 95-byte file are refused as too short, while the 96-byte file in
    // loadThenSaveGivesAnIdenticalFile loads.
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("95 bytes") << GoldenDefault().left(95) << -1;
    QTest::newRow("a byte below 97") << low << 37;
    QTest::newRow("a byte above 160") << high << 90;
    // The letter A is 65, below 97, so a file of 98 of them is refused at slot 0.
    QTest::newRow("text") << QByteArray(98, 'A') << 0;
}

void PanelEditorFilesTest::badFilesLeaveTheMap() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, badSlot);
    FileFixture f;
    f.panel.PanelData.fill(7);
    // The layout is rebuilt after the sevens are set, so button 0 shows src 7 before the load. The
    // same caption afterwards shows that a refused file leaves the buttons alone.
    f.editor->LayoutPanel();
    const QString source = f.path(QStringLiteral("bad.cpf"));
    QVERIFY(WriteAll(source, bytes));
    f.dialogAnswers << source;
    f.editor->Load_file_Click();

    PanelMap sevens{};
    sevens.fill(7);
    QCOMPARE(f.panel.PanelData, sevens);
    QCOMPARE(f.button(0)->text(), QStringLiteral("src 7"));
    QCOMPARE(f.messages.size(), 1);
    QVERIFY(f.messages[0].contains(QDir::toNativeSeparators(source)));
    if (badSlot < 0) {
        QVERIFY(f.messages[0].contains(QStringLiteral("not a control panel file")));
        QVERIFY(f.messages[0].contains(QStringLiteral("not changed")));
    } else {
        QCOMPARE(f.messages.size(), 1);
        // The whole message must equal BadPanelFileText for the first bad slot and that slot's
        // byte.
        QCOMPARE(f.messages[0], BadPanelFileText(source, badSlot, quint8(bytes[badSlot])));
        QVERIFY(f.messages[0].contains(QDir::toNativeSeparators(source)));
        QVERIFY(f.messages[0].contains(QStringLiteral("slot %1").arg(badSlot)));
    }
    QVERIFY(f.editor->isEnabled());
}

void PanelEditorFilesTest::dialogsStartInTheFolderLastUsed() {
    FileFixture f;
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("maps")));
    const QString maps = f.path(QStringLiteral("maps"));
    f.dialogAnswers << maps + QStringLiteral("/a.cpf");
    f.editor->Save_file_Click();
    // With nothing stored yet, the dialog opens in the current folder; the save then stores the
    // chosen file's folder under Properties, Panel Folder.
    QCOMPARE(f.dialogs[0].folder, QDir::currentPath()); // nothing kept yet
    QCOMPARE(f.store.read(QStringLiteral("Properties"), QStringLiteral("Panel Folder")), maps);

    // A cancelled load leaves the stored folder as it was, so this dialog still opens in maps.
    f.editor->Load_file_Click(); // cancelled
    QCOMPARE(f.dialogs[1].folder, maps);
    // Saving b.cpf in the temporary folder moves the stored folder there, as the fourth, cancelled
    // dialog shows.
    f.dialogAnswers << f.path(QStringLiteral("b.cpf"));
    f.editor->Save_file_Click();
    QCOMPARE(f.dialogs[2].folder, maps);
    f.editor->Save_file_Click();
    QCOMPARE(f.dialogs[3].folder, f.dir.path());
}

void PanelEditorFilesTest::whatIsNotAFileIsRefusedWithoutOpeningIt_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << QStringLiteral("folder");
    QTest::newRow("a named pipe") << QStringLiteral("pipe"); // opening it would wait for ever
    QTest::newRow("a device") << QStringLiteral("device");
}

void PanelEditorFilesTest::whatIsNotAFileIsRefusedWithoutOpeningIt() {
    QFETCH(QString, kind);
    FileFixture f;
    f.panel.PanelData.fill(9);
    QString chosen = f.path(QStringLiteral("odd.cpf"));
    // Each choice is a name that exists but is not a regular file: a folder, a named pipe with
    // mode 0600, or the device /dev/zero.
    if (kind == QStringLiteral("folder"))
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("odd.cpf")));
    else if (kind == QStringLiteral("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
    else
        chosen = QStringLiteral("/dev/zero");
    f.dialogAnswers << chosen;

    f.editor->Load_file_Click();

    // There is one message, one dialog and an unchanged map, so this refusal does not loop back to
    // the dialog the way a missing file does.
    QCOMPARE(f.messages.size(), 1);
    QVERIFY(f.messages[0].contains(QDir::toNativeSeparators(chosen)));
    QVERIFY(f.messages[0].contains(QStringLiteral("not a file")));
    PanelMap nines{};
    nines.fill(9);
    QCOMPARE(f.panel.PanelData, nines);
    QCOMPARE(f.dialogs.size(), 1);
    QVERIFY(f.editor->isEnabled());
}

void PanelEditorFilesTest::thePlatformDialogStartsInTheFolderAndPassesAMissingName() {
    // the real dialog: it starts where it is told, and hands back the name of a file that is
    // not there for the load command to report, without a box of its own
    QTemporaryDir dir;
    PanelFileDialog request;
    request.kind = PanelFileDialog::Kind::Open;
    request.title = QStringLiteral("Open Control Panel File");
    request.filter = QString::fromLatin1(kPanelFileFilter);
    request.folder = dir.path();
    QString startedIn;
    int otherBoxes = 0;
    // RunPanelFileDialog blocks until its dialog closes, so a 10 ms timer acts from inside the
    // modal event loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Any message box is counted and closed so the test cannot hang; the check after the call
        // requires none.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++otherBoxes;
            box->close();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return;
        // The first tick that finds the dialog records its folder and confirms a name that does
        // not exist. Any later tick that still finds a dialog rejects it.
        if (startedIn.isEmpty()) {
            startedIn = dialog->directory().absolutePath();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(QStringLiteral("missing.cpf"));
            QTest::keyClick(name, Qt::Key_Return); // as the operator confirms the name
        } else {
            dialog->reject();
        }
    });
    poll.start(10);
    // The call has no parent, and the returned path must be absolute inside the requested folder.
    const QString chosen = RunPanelFileDialog(nullptr, request);
    poll.stop();
    QCOMPARE(startedIn, QDir(dir.path()).absolutePath());
    QCOMPARE(otherBoxes, 0);
    QCOMPARE(chosen, QDir(dir.path()).absoluteFilePath(QStringLiteral("missing.cpf")));
}

QTEST_MAIN(PanelEditorFilesTest)
#include "tst_panel_editor_files.moc"
