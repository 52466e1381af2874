// The "Event Log" window: opened from the Options menu once, it shows the lines of a routing
// session, newest at the bottom, follows new lines unless scrolled up, and its text can be
// selected and copied.

#include "../../matrix/WindowFixture.h"
#include "../EventLogCapture.h"
#include "link/Requests.h"
#include "log/EventLog.h"
#include "log/ui/EventLogWindow.h"
#include "matrix/WindowCommands.h"
#include "names/ui/RoutingFilePrompts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

using namespace rove;
using namespace rove::test;

namespace {

class NoPrompts final : public RoutingFilePrompts {
public:
    QString askFileName(QWidget*, const FileDialogRequest&) override { return {}; }
    void warn(QWidget*, const QString&) override {}
    void setBusy(bool) override {}
};

QList<EventLogWindow*> LogWindows() {
    QList<EventLogWindow*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* log = qobject_cast<EventLogWindow*>(w); log && log->objectName() == "frmEventLog")
            found << log;
    return found;
}

void Record(int n) {
    for (int i = 0; i < n; ++i)
        EventLog::instance().record(lcLink(), QStringLiteral("line %1").arg(i));
    EventLog::instance().flush();
}

} // namespace

class EventLogWindowTest : public QObject {
    Q_OBJECT
private slots:
    void optionsMenuShowsTheRoutingSession();
    void followsNewLinesUnlessScrolledUp();
    void textCanBeSelectedAndCopied();
};

void EventLogWindowTest::optionsMenuShowsTheRoutingSession() {
    EventLogCapture log;
    WindowFixture f;
    NoPrompts prompts;
    f.start();
    auto commands = std::make_unique<WindowCommands>(*f.window, f.link.panel, &prompts);
    f.connectTo();
    RequestConnection(f.link.state, 5, 9);
    f.frame(StatusFrameOf({}, {}, {}));

    auto* entry = f.find<QAction>("mnuEventLog");
    QVERIFY(entry);
    QCOMPARE(entry->text(), QStringLiteral("Event Log"));
    QVERIFY(f.find<QMenu>("mnuOptions")->actions().contains(entry));
    entry->trigger();
    entry->trigger(); // a second time brings up the same window
    QCOMPARE(LogWindows().size(), 1);
    EventLogWindow* window = LogWindows().first();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Event Log"));

    // the confirmation arrives while the window is open
    RowBytes routed{};
    routed[9] = 5;
    f.frame(StatusFrameOf(routed, routed, routed));
    QCoreApplication::processEvents();
    const QString text = window->text()->toPlainText();
    const qsizetype connected = text.indexOf("link: Connected: /dev/ttyS0");
    const qsizetype requested = text.indexOf(
        "requests: Route requested: source 6 to destination 10 (video, audio 1, audio 2)");
    const qsizetype confirmed = text.indexOf(
        "requests: Route confirmed: source 6 to destination 10 (video, audio 1, audio 2)");
    QVERIFY2(connected >= 0 && connected < requested && requested < confirmed, qPrintable(text));
    QVERIFY(text.trimmed().endsWith("(video, audio 1, audio 2)")); // newest at the bottom

    // the main window disabled by a dialog leaves the log window usable
    f.window->setEnabled(false);
    QVERIFY(window->isEnabled());
    commands.reset();
    f.window.reset(); // the log window goes with the main window
    QVERIFY(LogWindows().isEmpty());
}

void EventLogWindowTest::followsNewLinesUnlessScrolledUp() {
    EventLogCapture log;
    Record(10); // before the window: shown when it opens
    EventLogWindow window(EventLog::instance());
    window.show();
    QVERIFY(window.text()->toPlainText().contains("line 9"));
    QScrollBar* bar = window.text()->verticalScrollBar();
    Record(200);
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(window.text()->toPlainText().endsWith("link: line 199"));

    bar->setValue(3); // the operator reads an older line
    Record(50);
    QCOMPARE(bar->value(), 3);
    bar->setValue(bar->maximum()); // back at the bottom: following again
    Record(5);
    QCOMPARE(bar->value(), bar->maximum());
}

void EventLogWindowTest::textCanBeSelectedAndCopied() {
    EventLogCapture log;
    EventLog::instance().record(lcErrors(), QStringLiteral("Cannot open <a & b>.sav"));
    EventLog::instance().flush();
    EventLogWindow window(EventLog::instance());
    window.show();
    QPlainTextEdit* text = window.text();
    QVERIFY(text->isReadOnly());
    QVERIFY(text->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    QVERIFY(text->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
    QApplication::clipboard()->clear();
    text->setFocus();
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    QVERIFY2(QApplication::clipboard()->text().endsWith("errors: Cannot open <a & b>.sav"),
             qPrintable(QApplication::clipboard()->text()));
}

QTEST_MAIN(EventLogWindowTest)
#include "tst_event_log_window.moc"
