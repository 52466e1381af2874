// "Sav&e File As" and "&Open File" with scripted dialogs: what they write, read and hold for
// Load_delay, the " not found!" loop, refused files, cancel, the busy pointer and the folder the
// dialogs start in; then the application's own dialogs and warning box.

#include "FileFaults.h"
#include "LinkFakes.h"
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "names/RoutingFile.h"
#include "names/ui/RoutingFileCommands.h"
#include "names/ui/RoutingFilePreview.h"
#include "names/ui/RoutingFilePrompts.h"
#include "settings/SettingsStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace rove;
using namespace rove::test;

namespace {

// Builds one 4-byte record per destination: three copies of char(97 + source), then 'U'.
// GoodText(0) gives "aaaU" repeated and GoodText(9) gives "jjjU". After Apply, such a file comes
// back as source 9 on each layer the tests check.
QByteArray GoodText(std::uint8_t source = 0) {
    QByteArray text;
    for (int i = 0; i < kDestinations; ++i)
        text.append(QByteArray(3, char(97 + source)) + 'U');
    return text;
}

// Members are built in declaration order, and that order is needed here. settings takes its path
// from dir, and commands holds link.link, settings and prompts, so all of them must exist before
// commands is constructed.
struct CommandFixture {
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    LinkFixture link;
    ScriptedPrompts prompts;
    RoutingFileCommands commands{link.link, settings, prompts};

    CommandFixture() {
        link.load(); // port open
    }
    // "Apply" in the preview of the file just opened.
    void apply() {
        // A preview exists only after OpenFile accepted a file. Clicking Apply is expected to
        // close it, so a second call would fail at the first QVERIFY.
        RoutingFilePreview* preview = commands.preview();
        QVERIFY(preview);
        QVERIFY(preview->applyButton());
        preview->applyButton()->click();
        QVERIFY(!commands.preview());
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // The QFile destructor closes the file and flushes the bytes when write returns. A failed open
    // ends only this helper, and the calling test goes on with the failure recorded.
    void write(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // This is empty when no save or open has stored a folder, as saveCancelledWritesNothing
    // checks.
    QString folderSetting() {
        return settings.read(QStringLiteral("Properties"), QStringLiteral("Routing File Folder"));
    }
};

// This is the start folder expected when no stored folder is usable. It falls back to the home
// folder when Qt reports no documents location.
QString Documents() {
    const QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return d.isEmpty() ? QDir::homePath() : d;
}

} // namespace

// Each slot builds its own fixture and temporary folder, so no state carries from one case to the
// next. Each _data slot feeds rows to the slot of the same name.
class RoutingFileCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void saveWritesTheReportedStateAndOpensThePort();
    void saveCancelledWritesNothing();
    void saveThatFailsIsReportedAfterTheBusyPointer();
    void saveOnAFullDiskSaysWhyAndKeepsTheOldFile();
    void dialogsStartInTheLastFolder_data();
    void dialogsStartInTheLastFolder();
    void openHoldsTheFileForLoadDelay();
    void openAsksAgainUntilTheFileExists();
    void openCancelledAfterAMissingFileChangesNothing();
    void openRefusesAFileThatCannotBeApplied_data();
    void openRefusesAFileThatCannotBeApplied();
    void openRefusesWhatIsNoFile_data();
    void openRefusesWhatIsNoFile();
    void openTakesANameTypedWithoutExtension_data();
    void openTakesANameTypedWithoutExtension();
    void applicationFileDialog_data();
    void applicationFileDialog();
    void applicationWarningAndBusyPointer();
};

// Saving with the port closed must reopen it. The answer "studio" has no extension, so the file is
// expected as studio.sav with the bytes RoutingFileBytes makes from the reported state, including
// the three changed fields.
void RoutingFileCommandsTest::saveWritesTheReportedStateAndOpensThePort() {
    CommandFixture f;
    f.link.link.togglePort(); // the operator closed the port
    f.link.state.VideoSource[0] = 63;
    f.link.state.Audio2Source[63] = 31;
    f.link.state.DestinationLocked[5] = true;
    f.prompts.answers = {f.path(QStringLiteral("studio"))};

    f.commands.SaveFileAs();

    QCOMPARE(f.prompts.requests.size(), 1);
    const FileDialogRequest& r = f.prompts.requests[0];
    QCOMPARE(r.title, QStringLiteral("Save Routing Switcher file as"));
    QCOMPARE(r.filter, QStringLiteral("Routing Switcher Files (*.sav)"));
    QCOMPARE(r.fileName, QStringLiteral("Untitled.sav"));
    QVERIFY(r.save);
    QFile file(f.path(QStringLiteral("studio.sav")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), RoutingFileBytes(f.link.state));
    // The busy pointer is shown only after the dialog is answered, and it is reset before
    // SaveFileAs returns.
    QCOMPARE(f.prompts.log, (QStringList{QStringLiteral("ask"), QStringLiteral("busy"),
                                         QStringLiteral("normal")}));
    // The stored folder is the folder of the file just written, not the full path.
    QCOMPARE(f.folderSetting(), f.dir.path());
    QVERIFY(f.link.line.isOpen());
}

// No answer is scripted, so the dialog counts as cancelled. The log then holds only "ask", with no
// busy pointer.
void RoutingFileCommandsTest::saveCancelledWritesNothing() {
    CommandFixture f;
    f.link.link.togglePort();
    f.commands.SaveFileAs();
    QCOMPARE(f.prompts.log, QStringList{QStringLiteral("ask")});
    QCOMPARE(QDir(f.dir.path()).entryList(QStringList{QStringLiteral("*.sav")}), QStringList());
    QVERIFY(f.folderSetting().isEmpty());
    QVERIFY(f.link.line.isOpen()); // asked to be open whether or not a file was written
}

// The folder "gone" is never created, so writing fails. The warning comes after "normal", so the
// busy pointer is gone before the box appears.
void RoutingFileCommandsTest::saveThatFailsIsReportedAfterTheBusyPointer() {
    CommandFixture f;
    const QString path = f.path(QStringLiteral("gone/studio.sav"));
    f.prompts.answers = {path};
    f.commands.SaveFileAs();
    QCOMPARE(f.prompts.log, (QStringList{QStringLiteral("ask"), QStringLiteral("busy"),
                                         QStringLiteral("normal"), QStringLiteral("warn")}));
    QVERIFY2(f.prompts.warnings[0].contains(QDir::toNativeSeparators(path)),
             qPrintable(f.prompts.warnings[0]));
    QVERIFY(f.link.line.isOpen());
}

// A good file exists first. The state then changes, so a finished save would differ from the old
// bytes.
void RoutingFileCommandsTest::saveOnAFullDiskSaysWhyAndKeepsTheOldFile() {
    CommandFixture f;
    const QString path = f.path(QStringLiteral("studio.sav"));
    const QByteArray good = RoutingFileBytes(f.link.state);
    QVERIFY(WriteAll(path, good));
    f.link.state.VideoSource[1] = 12;
    f.prompts.answers = {path};
    // the disk fills up after 100 of the 258 bytes
    WithDiskFullAfter(100, [&] { f.commands.SaveFileAs(); });
    QCOMPARE(f.prompts.warnings.size(), 1);
    const QString& w = f.prompts.warnings[0];
    QVERIFY2(w.contains(QDir::toNativeSeparators(path)) &&
                 w.contains(QStringLiteral("File too large")),
             qPrintable(w));
    // The old content survives the failed write. Also, no other entry starting with studio.sav is
    // left beside it, so nothing written during the attempt remains.
    QCOMPARE(ReadAll(path), good);
    QCOMPARE(QDir(f.dir.path()).entryList(QStringList{QStringLiteral("studio.sav*")}),
             QStringList{QStringLiteral("studio.sav")});
}

void RoutingFileCommandsTest::dialogsStartInTheLastFolder_data() {
    // The fixture's folder is unknown when the rows are built, so "temp" is replaced with it when
    // the test runs.
    QTest::addColumn<QString>("stored"); // "temp": the fixture's folder; null: nothing stored
    QTest::addColumn<bool>("inTemp");
    QTest::newRow("nothing stored") << QString() << false;
    QTest::newRow("stored folder") << QStringLiteral("temp") << true;
    QTest::newRow("stored folder is gone") << QStringLiteral("/no/such/folder") << false;
}

void RoutingFileCommandsTest::dialogsStartInTheLastFolder() {
    QFETCH(QString, stored);
    QFETCH(bool, inTemp);
    CommandFixture f;
    // isNull tells the "nothing stored" row apart from a stored value. The keys are lower case,
    // yet the stored folder is expected to be found under the same entry that folderSetting reads.
    if (!stored.isNull())
        f.settings.write(QStringLiteral("properties"), QStringLiteral("routing file folder"),
                         stored == QStringLiteral("temp") ? f.dir.path() : stored);
    // Both dialogs are cancelled, since no answer is scripted. They run only so that the folder
    // each one was asked to start in is recorded.
    f.commands.OpenFile();
    f.commands.SaveFileAs();
    QCOMPARE(f.prompts.requests.size(), 2);
    for (const FileDialogRequest& r : f.prompts.requests)
        QCOMPARE(r.folder, inTemp ? f.dir.path() : Documents());

    // a file chosen elsewhere makes its folder the start of the next dialog
    QTemporaryDir other;
    // SaveFileAs writes a.sav into the other folder. The OpenFile that follows, which is
    // cancelled, must start there.
    f.prompts.answers = {other.filePath(QStringLiteral("a.sav"))};
    f.commands.SaveFileAs();
    f.commands.OpenFile();
    QCOMPARE(f.prompts.requests.last().folder, other.path());
}

void RoutingFileCommandsTest::openHoldsTheFileForLoadDelay() {
    CommandFixture f;
    // A trailing CRLF is accepted, and LoadedRouting is expected without it, equal to GoodText(9).
    f.write(QStringLiteral("studio.sav"), GoodText(9) + "\r\n");
    f.prompts.answers = {f.path(QStringLiteral("studio.sav"))};

    f.commands.OpenFile();

    const FileDialogRequest& r = f.prompts.requests[0];
    QCOMPARE(r.title, QStringLiteral("Open Routing Switcher File"));
    QCOMPARE(r.filter, QStringLiteral("Routing Switcher Files (*.sav)"));
    QVERIFY(r.fileName.isEmpty());
    QVERIFY(!r.save);
    QVERIFY(f.prompts.warnings.isEmpty());
    QCOMPARE(f.commands.filename(), f.path(QStringLiteral("studio.sav")));
    // the preview first: nothing is held for the router before "Apply"
    QVERIFY(!f.link.state.LoadPending);
    QVERIFY(!f.link.loadDelay.isRunning());
    f.apply();
    QCOMPARE(f.link.state.LoadedRouting, GoodText(9));
    QVERIFY(f.link.state.LoadPending);
    QVERIFY(f.link.loadDelay.isRunning());
    // Until the delay fires, no request is set. VideoRequest[0] stays at the fixture's 0.
    QCOMPARE(f.link.state.VideoRequest[0], 0);

    f.link.loadDelay.fire();
    QVERIFY(!f.link.state.LoadPending);
    // Firing the delay turns each record into requests, with source 9 on the checked video and
    // layer-2 entries. Audio2Pending marks the layer-2 request as not yet sent.
    QCOMPARE(f.link.state.VideoRequest[0], 9);
    QCOMPARE(f.link.state.Audio2Request[63], 9);
    QVERIFY(f.link.state.Audio2Pending[63]);
}

void RoutingFileCommandsTest::openAsksAgainUntilTheFileExists() {
    CommandFixture f;
    f.write(QStringLiteral("good.sav"), GoodText(4));
    const QString missing1 = f.path(QStringLiteral("typo.sav"));
    // a dangling link is no file either; a folder, a pipe or a device is refused with its own
    // text (openRefusesWhatIsNoFile)
    const QString missing2 = f.path(QStringLiteral("link.sav"));
    // QFile::link makes link.sav point at gone.sav, which is never written, so the link dangles.
    QVERIFY(QFile::link(f.path(QStringLiteral("gone.sav")), missing2));
    f.prompts.answers = {missing1, missing2, f.path(QStringLiteral("good.sav"))};

    f.commands.OpenFile();

    QCOMPARE(f.prompts.requests.size(), 3);
    // Each missing name gives exactly "<path> not found!", followed by a new dialog. The third
    // answer exists, so the loop ends after three requests.
    QCOMPARE(f.prompts.warnings, (QStringList{missing1 + QStringLiteral(" not found!"),
                                              missing2 + QStringLiteral(" not found!")}));
    f.apply();
    QCOMPARE(f.link.state.LoadedRouting, GoodText(4));
    QVERIFY(f.link.state.LoadPending);
}

// Only one answer is scripted. The second dialog, after the warning, is therefore cancelled, which
// must leave the earlier routing and pending flag untouched.
void RoutingFileCommandsTest::openCancelledAfterAMissingFileChangesNothing() {
    CommandFixture f;
    f.link.state.LoadedRouting = GoodText(2);
    f.prompts.answers = {f.path(QStringLiteral("typo.sav"))};
    f.commands.OpenFile();
    QCOMPARE(f.prompts.requests.size(), 2);
    QCOMPARE(f.prompts.warnings.size(), 1);
    QCOMPARE(f.link.state.LoadedRouting, GoodText(2));
    QVERIFY(!f.link.state.LoadPending);
    QVERIFY(!f.link.loadDelay.isRunning());
}

void RoutingFileCommandsTest::openRefusesAFileThatCannotBeApplied_data() {
    QTest::addColumn<QString>("file"); // a name in the fixture's folder, or an absolute path
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("pendingBefore");
    QTest::addColumn<QString>("reason");
    QByteArray bad = GoodText();
    // Offset 25 lies in the seventh record, which spans bytes 24 to 27, and is that record's
    // second byte. The expected warning numbers it record 7 and reports byte 90, the code of 'Z'.
    bad[4 * 6 + 1] = 'Z';
    QTest::newRow("short file") << QStringLiteral("short.sav") << GoodText().left(255) << false
                                << QStringLiteral("it holds 255 bytes");
    QTest::newRow("empty file, a load pending")
        << QStringLiteral("empty.sav") << QByteArray() << true << QStringLiteral("0 bytes");
    QTest::newRow("bad source byte, a load pending")
        << QStringLiteral("bad.sav") << bad << true
        << QStringLiteral("record 7 (Destination 7) holds the byte 90 in place of its layer-2");
    // This absolute path is used as it stands and is not written. The test skips it where it is
    // not a regular file.
    QTest::newRow("unreadable") << QStringLiteral("/proc/self/mem") << QByteArray() << false
                                << QStringLiteral("cannot be read");
}

void RoutingFileCommandsTest::openRefusesAFileThatCannotBeApplied() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, pendingBefore);
    QFETCH(QString, reason);
    CommandFixture f;
    QString path = file;
    // Relative names are written into the fixture folder. Absolute paths are read where they are.
    if (QDir::isRelativePath(file)) {
        f.write(file, bytes);
        path = f.path(file);
    } else if (!QFileInfo(file).isFile()) {
        QSKIP("no such file on this system");
    }
    f.link.state.LoadedRouting = GoodText(2);
    f.link.state.LoadPending = pendingBefore;
    // The number of starts is compared afterwards, so a restarted delay would be caught even when
    // a load was already pending.
    const int starts = f.link.loadDelay.starts;
    f.prompts.answers = {path};

    f.commands.OpenFile();

    // A file that exists but cannot be applied is reported once. Unlike a missing name, it does
    // not bring the dialog back.
    QCOMPARE(f.prompts.requests.size(), 1); // reported once; no second dialog
    QCOMPARE(f.prompts.warnings.size(), 1);
    const QString& w = f.prompts.warnings[0];
    QVERIFY2(w.contains(QDir::toNativeSeparators(path)) && w.contains(reason), qPrintable(w));
    QVERIFY(!f.commands.preview()); // nothing to preview
    QCOMPARE(f.link.state.LoadedRouting, GoodText(2));
    QCOMPARE(f.link.state.LoadPending, pendingBefore);
    QCOMPARE(f.link.loadDelay.starts, starts);
}

void RoutingFileCommandsTest::openRefusesWhatIsNoFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("named pipe") << "pipe"
                                << "It is a named pipe, not a file";
    QTest::newRow("folder") << "folder"
                            << "It is a folder, not a file";
    QTest::newRow("device") << "device"
                            << "It is a device, not a file";
}

void RoutingFileCommandsTest::openRefusesWhatIsNoFile() {
    // said at once, without a second dialog, and nothing waits for a pipe's writer
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    CommandFixture f;
    QString path = f.path(QStringLiteral("thing.sav"));
    // Only the pipe and folder cases use thing.sav. The device case opens /dev/null instead.
    if (kind == QLatin1String("pipe"))
        QVERIFY(MakeFifo(path));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else
        path = QStringLiteral("/dev/null");
    f.link.state.LoadedRouting = GoodText(2);
    f.prompts.answers = {path};

    f.commands.OpenFile();

    QCOMPARE(f.prompts.requests.size(), 1);
    QCOMPARE(f.prompts.warnings.size(), 1);
    const QString& w = f.prompts.warnings[0];
    QVERIFY2(w.contains(QDir::toNativeSeparators(path)) && w.contains(reason), qPrintable(w));
    QCOMPARE(f.link.state.LoadedRouting, GoodText(2));
    QVERIFY(!f.link.state.LoadPending);
}

void RoutingFileCommandsTest::openTakesANameTypedWithoutExtension_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("opened");
    // When only studio.sav exists, the name typed without an extension opens it.
    QTest::newRow("the .sav file")
        << QStringList{QStringLiteral("studio.sav")} << QStringLiteral("studio.sav");
    // When a file named exactly as typed exists, that file is taken in place of the .sav one.
    QTest::newRow("a file of that very name")
        << QStringList{QStringLiteral("studio"), QStringLiteral("studio.sav")}
        << QStringLiteral("studio");
}

void RoutingFileCommandsTest::openTakesANameTypedWithoutExtension() {
    QFETCH(QStringList, files);
    QFETCH(QString, opened);
    CommandFixture f;
    for (const QString& name : files)
        f.write(name, GoodText(name == opened ? 7 : 1));
    f.prompts.answers = {f.path(QStringLiteral("studio"))};
    f.commands.OpenFile();
    QVERIFY(f.prompts.warnings.isEmpty());
    QCOMPARE(f.commands.filename(), f.path(opened));
    f.apply();
    QCOMPARE(f.link.state.LoadedRouting, GoodText(7));
}

void RoutingFileCommandsTest::applicationFileDialog_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("typed"); // empty: Cancel
    QTest::addColumn<QString>("expected");
    QTest::newRow("save, typed without extension")
        << true << QStringLiteral("night") << QStringLiteral("night.sav");
    QTest::newRow("save, cancelled") << true << QString() << QString();
    QTest::newRow("open") << false << QStringLiteral("day.sav") << QStringLiteral("day.sav");
    // Even for a missing file, the dialog returns the name with .sav added. Whether the file
    // exists is then checked by OpenFile's " not found!" loop.
    QTest::newRow("open, missing file typed without extension")
        << false << QStringLiteral("night") << QStringLiteral("night.sav");
    QTest::newRow("open, cancelled") << false << QString() << QString();
}

void RoutingFileCommandsTest::applicationFileDialog() {
    QFETCH(bool, save);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // The empty day.sav exists so that the open dialog accepts "day.sav" without refusing it.
    QFile day(dir.filePath(QStringLiteral("day.sav")));
    QVERIFY(day.open(QIODevice::WriteOnly));
    day.close();

    FileDialogRequest request;
    request.title = QStringLiteral("Title");
    request.filter = QStringLiteral("Routing Switcher Files (*.sav)");
    request.folder = dir.path();
    request.fileName = save ? QStringLiteral("Untitled.sav") : QString();
    request.save = save;

    bool seen = false;
    QString name, title, folder, suffix, initialName;
    QStringList filters;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    // askFileName blocks in a modal loop. The dialog can only be read and driven from a timer that
    // fires inside that loop, every 10 ms.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) // the dialog refused the name
            box->button(QMessageBox::Ok)->click();
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog && seen) // still open after the answer: fail rather than wait for ever
            dialog->reject();
        if (!dialog || seen)
            return;
        seen = true;
        name = dialog->objectName();
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        suffix = dialog->defaultSuffix();
        filters = dialog->nameFilters();
        mode = dialog->acceptMode();
        // selectedFiles().value(0) gives an empty string when nothing is selected. The initial
        // name is checked only for save.
        initialName = dialog->selectedFiles().value(0);
        if (typed.isEmpty()) {
            dialog->reject();
        } else {
            // typed into the name field, as the operator does
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            edit->setText(typed);
            // QFileDialog's accept is protected, so it is called through QDialog. Virtual dispatch
            // still runs QFileDialog's version, which checks the typed name and adds the default
            // suffix.
            static_cast<QDialog*>(dialog)->accept(); // as the Save or Open button does
        }
    });
    poll.start(10);
    QtRoutingFilePrompts prompts;
    const QString chosen = prompts.askFileName(nullptr, request);
    poll.stop();

    QVERIFY(seen);
    QCOMPARE(name, QStringLiteral("OpenLog"));
    QCOMPARE(title, QStringLiteral("Title"));
    // directory() gives an absolute path, so the temporary folder is normalised the same way
    // before they are compared.
    QCOMPARE(folder, QDir(dir.path()).absolutePath());
    QCOMPARE(suffix, QStringLiteral("sav"));
    QCOMPARE(filters, QStringList{QStringLiteral("Routing Switcher Files (*.sav)")});
    QCOMPARE(mode, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save)
        QCOMPARE(QFileInfo(initialName).fileName(), QStringLiteral("Untitled.sav"));
    // A cancelled dialog returns a null string. Otherwise the result is the full path inside the
    // temporary folder.
    QCOMPARE(chosen, expected.isEmpty() ? QString() : dir.filePath(expected));
}

void RoutingFileCommandsTest::applicationWarningAndBusyPointer() {
    QtRoutingFilePrompts prompts;
    // Busy sets a wait-cursor override and not-busy removes it. After one pair of calls, no
    // override is left at all.
    prompts.setBusy(true);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    prompts.setBusy(false);
    QVERIFY(!QApplication::overrideCursor());

    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer poll;
    // The warning box is modal, so it is read and closed with Ok from the timer, just as the file
    // dialog was.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(10);
    prompts.warn(nullptr, QStringLiteral("/tmp/x.sav not found!"));
    poll.stop();
    // The application's own title, the text as given and the warning icon are expected.
    QCOMPARE(title, QStringLiteral("Rove Vodev"));
    QCOMPARE(text, QStringLiteral("/tmp/x.sav not found!"));
    QCOMPARE(icon, QMessageBox::Warning);
}

QTEST_MAIN(RoutingFileCommandsTest)
#include "tst_routing_file_commands.moc"
