// The main window's commands that lead to other windows: the file commands from the menu and
// the toolbar, the properties dialog, the panel editor once, the manual and the web window, and
// the routing file applied by Load_delay.

#include "WindowFixture.h"
#include "matrix/AuxWindows.h"
#include "matrix/ManualWindow.h"
#include "matrix/WindowCommands.h"
#include "names/ui/RoutingFilePreview.h"
#include "names/ui/RoutingFilePrompts.h"
#include "panels/ui/PanelEditorWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <unistd.h>

using namespace rove;
using namespace rove::test;

namespace {

// File dialogs that record what they were asked and answer as scripted.
class ScriptedPrompts final : public RoutingFilePrompts {
public:
    // Each call counts one question and hands out the next scripted answer in order; once the list
    // is used up it returns an empty name, which the commands take as the operator cancelling the
    // dialog.
    QString askFileName(QWidget*, const FileDialogRequest&) override {
        ++asked;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    // Warnings are collected rather than shown, so a test can assert that opening a file raised
    // none and print them if it did.
    void warn(QWidget*, const QString& text) override { warnings.append(text); }
    void setBusy(bool) override {}

    int asked = 0;
    QStringList answers;
    QStringList warnings;
};

// The window is started before WindowCommands is built, because the commands take the running
// window and the link's panel state and send every file question through the scripted prompts.
struct CommandsFixture : WindowFixture {
    ScriptedPrompts prompts;
    std::unique_ptr<WindowCommands> commands;
    CommandsFixture() {
        start();
        commands = std::make_unique<WindowCommands>(*window, link.panel, &prompts);
    }
    // Actions are found by object name, so one helper serves a menu entry and its toolbar twin
    // alike; a missing name fails with that name as the message.
    void trigger(const char* name) {
        auto* action = find<QAction>(QLatin1String(name));
        QVERIFY2(action, name);
        action->trigger();
    }
};

} // namespace

class WindowCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void fileCommandsFromMenuAndToolbar_data();
    void fileCommandsFromMenuAndToolbar();
    void openedRoutingFileIsAppliedByLoadDelay();
    void propertiesFromMenuAndToolbar_data();
    void propertiesFromMenuAndToolbar();
    void panelEditorOpensOnceAndFollowsTheLink();
    void lockPanelHasNoAction();
    void manualOnF1();
    void exitClosesThePanelEditor();
};

void WindowCommandsTest::fileCommandsFromMenuAndToolbar_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("menu open") << "mnuOpenFile";
    QTest::newRow("toolbar open") << "OpenFile";
    QTest::newRow("menu save") << "mnuSaveFileAs";
    QTest::newRow("toolbar save") << "SaveFileAs";
}

void WindowCommandsTest::fileCommandsFromMenuAndToolbar() {
    QFETCH(QString, action);
    CommandsFixture f;
    f.connectTo(); // the toolbar's file keys are enabled while the router is connected
    f.trigger(action.toLatin1().constData()); // the operator cancels the dialog
    // Exactly one file question per trigger, and a cancelled dialog must not leave a routing load
    // waiting for the delay.
    QCOMPARE(f.prompts.asked, 1);
    QVERIFY(!f.link.state.LoadPending);
}

void WindowCommandsTest::openedRoutingFileIsAppliedByLoadDelay() {
    CommandsFixture f;
    f.connectTo();
    // a routing file that routes source 5 to destination 9 on every layer
    QByteArray bytes;
    // Each record is four bytes: three layer bytes of 97 plus the source, then a fourth byte that
    // is not checked; destination 9 gets 102 on all three layers and the rest 97, so 64 records
    // make 256 bytes before the line end.
    for (int d = 0; d < 64; ++d) {
        const char s = char(97 + (d == 9 ? 5 : 0));
        bytes += QByteArray(3, s) + char(97);
    }
    bytes += "\r\n";
    const QString path = f.folder.filePath("five-to-nine.sav");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    f.prompts.answers = {path};
    f.trigger("mnuOpenFile");
    QVERIFY2(f.prompts.warnings.isEmpty(), qPrintable(f.prompts.warnings.join('\n')));
    // the preview holds the main window like the other dialogs; nothing is held for the router
    RoutingFilePreview* preview = nullptr;
    // Only a visible top-level widget named frmRoutingFilePreview counts, so a hidden preview
    // would not pass the check.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->objectName() == QLatin1String("frmRoutingFilePreview"))
            preview = qobject_cast<RoutingFilePreview*>(top);
    }
    QVERIFY(preview);
    QVERIFY(!f.window->isEnabled());
    QCOMPARE(preview->windowHandle()->transientParent(), f.window->windowHandle());
    QVERIFY(!f.link.state.LoadPending);
    // Apply only hands the text to the load delay: the window is enabled again and LoadPending is
    // set, while the requests stay untouched until the delay fires.
    preview->applyButton()->click();
    QVERIFY(f.window->isEnabled());
    QVERIFY(f.link.state.LoadPending);
    QVERIFY(f.link.loadDelay.isRunning());
    f.link.loadDelay.fire();
    QVERIFY(!f.link.state.LoadPending);
    QCOMPARE(f.link.state.VideoRequest[9], std::uint8_t(5));
    QVERIFY(f.link.state.VideoPending[9]);
    // The next status frame makes the link write the request: byte 1 + 9 is destination 9's video
    // byte and carries 5 | 192.
    f.frame(ZeroStatusFrame());
    QCOMPARE(std::uint8_t(f.link.line.written.last()[1 + 9]), std::uint8_t(5 | 192));
}

void WindowCommandsTest::propertiesFromMenuAndToolbar_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("menu") << "mnuProperties";
    QTest::newRow("toolbar") << "Properties";
    QTest::newRow("control and P") << "";
}

void WindowCommandsTest::propertiesFromMenuAndToolbar() {
    QFETCH(QString, action);
    CommandsFixture f;
    QString shown;
    // The zero-delay timer runs inside the modal dialog's own event loop, so it sees the dialog as
    // the active modal widget, records its name and rejects it, which lets the trigger return.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = dialog->objectName();
            dialog->reject();
        }
    });
    // The row with an empty action stands for the Control+P shortcut sent to the main window.
    if (action.isEmpty())
        QTest::keyClick(f.window.get(), Qt::Key_P, Qt::ControlModifier);
    else
        f.trigger(action.toLatin1().constData());
    QCOMPARE(shown, QStringLiteral("frmProperties"));
}

void WindowCommandsTest::panelEditorOpensOnceAndFollowsTheLink() {
    CommandsFixture f;
    f.trigger("CP_define");
    QVERIFY(f.commands->panelEditor());
    QVERIFY(f.link.panel.PanelEditorOpen);
    PanelEditorWindow* first = f.commands->panelEditor();
    f.trigger("CP_define");
    QCOMPARE(f.commands->panelEditor(), first);
    QVERIFY(!f.window->isEnabled()); // the editor disables the main window while open
    // the link asks for the editor's address and the panel step reaches the editor
    f.connectTo();
    f.frame(ZeroStatusFrame());
    // Byte 193 is the first byte after the leading byte and the three 64-byte layer rows; with the
    // editor open and the link connected it is expected to hold 128.
    QCOMPARE(std::uint8_t(f.link.line.written.last()[193]), std::uint8_t(128));
}

void WindowCommandsTest::lockPanelHasNoAction() {
    CommandsFixture f;
    f.connectTo();
    f.trigger("LockPanel");
    // LockPanel is expected to do nothing visible: no modal dialog, no panel editor and no file
    // question.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(!f.commands->panelEditor());
    QCOMPARE(f.prompts.asked, 0);
}

void WindowCommandsTest::manualOnF1() {
    CommandsFixture f;
    QTest::keyClick(f.window.get(), Qt::Key_F1);
    QTest::keyClick(f.window.get(), Qt::Key_F1);
    QVERIFY(f.commands->auxWindows().manualWindow());
    int helpForms = 0;
    // Two F1 presses must leave a single manual window, counted by object name among all top-level
    // widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        helpForms += w->objectName() == QLatin1String("HelpForm") ? 1 : 0;
    QCOMPARE(helpForms, 1);
}

void WindowCommandsTest::exitClosesThePanelEditor() {
    CommandsFixture f;
    f.trigger("CP_define");
    QVERIFY(f.commands->panelEditor());
    f.window->ExitRoutine();
    // QTRY_VERIFY keeps the event loop running until the editor is gone or the timeout passes, so
    // a close that completes after ExitRoutine returns still counts.
    QTRY_VERIFY(!f.commands->panelEditor());
    QVERIFY(!f.link.panel.PanelEditorOpen);
    QCOMPARE(f.link.panel.PanelAddress, kPanelAddressNone);
    QVERIFY(!f.link.line.isOpen());
}

int main(int argc, char** argv) {
    // The web engine's sandbox does not run as root, so it is switched off when the tests run
    // under user id 0.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Shared OpenGL contexts must be requested before the QApplication exists, which is why this
    // test has its own main.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    WindowCommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_commands.moc"
