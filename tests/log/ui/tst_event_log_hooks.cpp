// The hooks of the windows: routing files loaded and saved, panel reads and writes with their
// outcome, and the errors shown in message boxes reach the event log.

#include "../../panels/ui/PanelEditorFixture.h"
#include "../EventLogCapture.h"
#include "LinkFakes.h"
#include "names/ui/RoutingFileCommands.h"
#include "names/ui/RoutingFilePrompts.h"
#include "panels/ui/PanelEditorHooks.h"
#include "settings/SettingsStore.h"
#include "settings/ui/WarningBox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace rove;
using namespace rove::test;

namespace {

// Hands out the queued file names to askFileName in order, one for each call, and an empty string
// once the queue is empty; warn and setBusy do nothing, so no dialog or busy cursor gets in the
// way of the test.
class AnsweringPrompts final : public RoutingFilePrompts {
public:
    QString askFileName(QWidget*, const FileDialogRequest&) override {
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    void warn(QWidget*, const QString&) override {}
    void setBusy(bool) override {}
    // Filled by the test before it runs the command that prompts; takeFirst uses each answer only
    // once.
    QStringList answers;
};

// Closes the next modal box as the operator would.
void CloseNextBox() {
    // The timer fires once the following blocking call has opened its box. If no modal widget is
    // active yet, it re-arms itself every 10 ms until one appears, then closes that one box and
    // stops, so the blocking call in the test returns.
    QTimer::singleShot(10, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
        else
            CloseNextBox();
    });
}

} // namespace

// QtTest runs each private slot as one test function; each slot creates its EventLogCapture first,
// before the actions whose log lines it checks.
class EventLogHooksTest : public QObject {
    Q_OBJECT
private slots:
    void routingFilesLoadedAndSaved();
    void panelReadsAndWrites();
    void errorsShownInMessageBoxes();
};

// One save succeeds, one into a folder that does not exist fails, and an open takes the saved path
// from the prompt queue; each must leave its own line in the log.
void EventLogHooksTest::routingFilesLoadedAndSaved() {
    EventLogCapture log;
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    LinkFixture link;
    link.load();
    AnsweringPrompts prompts;
    RoutingFileCommands commands(link.link, settings, prompts);
    // The file name holds angle brackets and an ampersand, so the checks at the end show that the
    // path is logged as typed, not escaped.
    const QString saved = dir.filePath("a <b> & c.sav");
    QVERIFY(commands.SaveRoutingFile(saved));
    // The parent folder is never created inside the temporary dir, so this save returns false and
    // must log one "not saved" line.
    QVERIFY(!commands.SaveRoutingFile(dir.filePath("no such folder/x.sav")));
    // OpenFile asks the prompts for a name, and queuing the saved path makes it load the file that
    // was just written.
    prompts.answers << saved;
    commands.OpenFile();

    const QStringList lines = log.lines();
    QVERIFY(lines.contains("files: Routing file saved: " + saved));
    QVERIFY(lines.contains("files: Routing file loaded: " + saved));
    // filter keeps the lines that contain the prefix; only the prefix up to the final ": " is
    // matched because the reason after it is not fixed, and exactly one such line must exist.
    const QStringList failed = lines.filter(
        "files: Routing file not saved: " + dir.filePath("no such folder/x.sav") + ": ");
    QCOMPARE(failed.size(), 1);
}

// The five expected lines follow the clicks in order: write started, a second click cancels it,
// started again, the panel reports the sent map so the write is done, and then a read.
void EventLogHooksTest::panelReadsAndWrites() {
    EventLogCapture log;
    EditorFixture f;
    f.open();
    EditorFixture::choose(f.address(), 2); // the list shows "3"
    PanelMap reported{};
    // Slot i reports (i*5+1)%64, so every value stays below 64: slot 0 holds 1, slot 1 holds 6,
    // and slot 13 holds 66%64 = 2.
    for (int i = 0; i < kPanelSlots; ++i)
        reported[std::size_t(i)] = std::uint8_t((i * 5 + 1) % 64);
    f.steps(PanelFrame(2, 4, reported), 6); // present, and compared once
    QTest::mouseClick(f.write(), Qt::LeftButton);
    // Per the expected log, a second click on the write button while a write runs is taken as a
    // cancel.
    QTest::mouseClick(f.write(), Qt::LeftButton); // cancelled
    f.steps(PanelFrame(2, 4, reported), 6);
    QTest::mouseClick(f.write(), Qt::LeftButton);
    // Answering with the editor's own PanelData makes the next frame match what was written, and
    // the "write done" line depends on that match.
    reported = f.panel.PanelData; // the panel takes the map
    f.steps(PanelFrame(2, 4, reported), 7);
    // The write must be over before the read click, whose line has to come last.
    QVERIFY(!f.panel.PanelWriteActive);
    QTest::mouseClick(f.read(), Qt::LeftButton);

    const QStringList lines = log.lines();
    QCOMPARE(lines, (QStringList{"panels: Panel write started: address 3",
                                 "panels: Panel write cancelled: address 3",
                                 "panels: Panel write started: address 3",
                                 "panels: Panel write done: the panel at address 3 holds the map",
                                 "panels: Panel map read from the panel at address 3"}));
}

// ShowWarning and ShowPanelMessage each block in a modal box, so CloseNextBox is armed just before
// each call to let it return.
void EventLogHooksTest::errorsShownInMessageBoxes() {
    EventLogCapture log;
    CloseNextBox();
    ShowWarning(nullptr, QStringLiteral("Cannot open <a & b>.sav"));
    CloseNextBox();
    ShowPanelMessage(nullptr, QStringLiteral("The panel file is too short."));
    // a message of several lines is one line of the log, its lines joined, no "\n" in it
    CloseNextBox();
    // The expected line drops empty lines and joins the rest with " / ": "connected.\n\nMake it
    // again\r\n" becomes "connected. / Make it again / ", and the trailing "\n" adds no separator
    // at the end.
    ShowWarning(nullptr, QStringLiteral("The router is not connected.\n\nMake it again\r\n"
                                        "once \"Connected\" is shown.\n"));
    CloseNextBox();
    ShowPanelMessage(nullptr, QStringLiteral("Cannot read /tmp/a.cpf:\nNo such file"));
    const QStringList lines = log.lines();
    QCOMPARE(lines, (QStringList{"errors: Error shown: Cannot open <a & b>.sav",
                                 "errors: Error shown: The panel file is too short.",
                                 "errors: Error shown: The router is not connected. / Make it "
                                 "again / once \"Connected\" is shown.",
                                 "errors: Error shown: Cannot read /tmp/a.cpf: / No such file"}));
    // This catches escaped newlines written as a backslash and a letter, as well as raw line
    // feeds.
    for (const QString& line : lines)
        QVERIFY(!line.contains(QLatin1Char('\\')) && !line.contains(QLatin1Char('\n')));
}

// QTEST_MAIN supplies main and creates the application object that the widgets and timers need.
QTEST_MAIN(EventLogHooksTest)
#include "tst_event_log_hooks.moc"
