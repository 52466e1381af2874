// The windows that disable the main window while they are open (the naming dialog, "Make
// Connection", the control panel editor): one at a time, each transient for the main window,
// and the main window enabled again only when the last one has gone.

#include "DialogsFixture.h"
#include "matrix/BlockingWindows.h"
#include "names/ui/NameDialog.h"
#include "panels/ui/PanelEditorWindow.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

using namespace rove;
using namespace rove::test;

namespace {

// The visible windows other than the main window.
QList<QWidget*> OpenWindows(const QWidget* main) {
    QList<QWidget*> open;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != main && window->isVisible())
            open.append(window);
    }
    return open;
}

bool TransientFor(QWidget* window, QWidget* main) {
    return window->windowHandle() &&
           window->windowHandle()->transientParent() == main->windowHandle();
}

} // namespace

class OneWindowAtATimeTest : public QObject {
    Q_OBJECT
private slots:
    void clickThenDoubleClickOpensOnlyTheNamingDialog();
    void noOfferOverAnOpenWindow_data();
    void noOfferOverAnOpenWindow();
    void eachIsTransientForTheMainWindow_data();
    void eachIsTransientForTheMainWindow();
    void mainWindowEnabledWhenTheLastHasGone();
    void noWindowWhileAModalDialogRuns();
};

void OneWindowAtATimeTest::clickThenDoubleClickOpensOnlyTheNamingDialog() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected();
    f.choose(5, 9);
    // a click on a destination, then within the double-click interval a double-click on a source
    QTest::mouseClick(f.destinationTile(20), Qt::LeftButton);
    QTest::mouseClick(f.sourceTile(3), Qt::LeftButton);
    QTest::mouseDClick(f.sourceTile(3), Qt::LeftButton);
    QVERIFY(w.nameDialog());
    QCOMPARE(w.nameDialog()->nameEditIndex(), 3);
    // the destination's offer comes due while the naming dialog is open: nothing is offered
    auto* pendingOffer = f.find<QTimer>(QStringLiteral("OfferDelay"));
    QTRY_VERIFY(!pendingOffer->isActive());
    QTest::qWait(50);
    QVERIFY(!w.linkDialog());
    QCOMPARE(OpenWindows(&w).size(), 1);
    QVERIFY(!w.isEnabled());
    w.nameDialog()->reject();
    QVERIFY(w.isEnabled());
    QVERIFY(!w.linkDialog());
}

void OneWindowAtATimeTest::noOfferOverAnOpenWindow_data() {
    AddDisablingWindowRows();
}

void OneWindowAtATimeTest::noOfferOverAnOpenWindow() {
    QFETCH(QString, name);
    DialogsFixture f;
    FormMainWindow& w = f.startWithCommands();
    f.openWindow(name);
    const QList<QWidget*> before = OpenWindows(&w);
    QCOMPARE(before.size(), 1);
    QCOMPARE(before.first()->objectName(), name);
    QVERIFY(!w.isEnabled());

    // every other offer finds the main window taken and brings the open window up instead
    w.OfferConnection();
    w.OpenNameDialog(3);
    f.commands->showPanelEditor();
    f.commands->showProperties(); // would wait for the operator if it were shown
    QCOMPARE(OpenWindows(&w), before);
    QVERIFY(!w.isEnabled());
    QCOMPARE(w.blockingWindows().current(), before.first());
    before.first()->close();
    QTRY_VERIFY(w.isEnabled());
    QVERIFY(w.blockingWindows().isFree());
}

void OneWindowAtATimeTest::eachIsTransientForTheMainWindow_data() {
    noOfferOverAnOpenWindow_data();
}

void OneWindowAtATimeTest::eachIsTransientForTheMainWindow() {
    QFETCH(QString, name);
    DialogsFixture f;
    FormMainWindow& w = f.startWithCommands();
    f.openWindow(name);
    QWidget* window = w.blockingWindows().current();
    QVERIFY(window);
    QCOMPARE(window->objectName(), name);
    QVERIFY(TransientFor(window, &w));
    // a dialog-type window, so that the window system keeps it above the main window, and
    // without a minimise button
    QCOMPARE(window->windowType(), Qt::Dialog);
    QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
    window->close();
}

void OneWindowAtATimeTest::mainWindowEnabledWhenTheLastHasGone() {
    RoutingFixture f;
    FormMainWindow& w = f.start();
    BlockingWindows& blocking = w.blockingWindows();
    QWidget first;
    auto* second = new QWidget;
    blocking.hold(&first);
    QVERIFY(TransientFor(&first, &w));
    blocking.hold(second);
    blocking.hold(second); // joins once
    QVERIFY(!w.isEnabled());
    blocking.release(&first);
    QVERIFY(!w.isEnabled()); // the second is still open
    blocking.release(&first);
    QVERIFY(!w.isEnabled());
    delete second; // a window that goes without a word leaves as well
    QVERIFY(w.isEnabled());
    QVERIFY(blocking.isFree());
}

void OneWindowAtATimeTest::noWindowWhileAModalDialogRuns() {
    DialogsFixture f;
    FormMainWindow& w = f.startWithCommands();
    f.choose(5, 9);
    bool offered = true;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        QCOMPARE(w.blockingWindows().current(), modal);
        w.OfferConnection();
        w.OpenNameDialog(3);
        offered = w.linkDialog() || w.nameDialog();
        modal->close();
    });
    f.commands->showProperties();
    QVERIFY(!offered);
    QVERIFY(w.isEnabled());
}

QTEST_MAIN(OneWindowAtATimeTest)
#include "tst_one_window_at_a_time.moc"
