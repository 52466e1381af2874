// The lock and undo buttons of the chosen destination, and the keys and the exit of the main
// window.

#include "RoutingFixture.h"
#include "matrix/DestinationButtons.h"
#include "matrix/MatrixLine.h"

#include <QAction>
#include <QSignalSpy>
#include <QToolButton>

using namespace rove;
using namespace rove::test;

namespace {

bool Shown(QWidget* w) {
    return !w->isHidden();
}

} // namespace

class LocksAndKeysTest : public QObject {
    Q_OBJECT
private slots:
    void buttonsOnTheChosenTileWhileConnected();
    void lockRedAndRequestAnswered();
    void undoUnlessLocked();
    void xTogglesTheChosenLines_data();
    void xTogglesTheChosenLines();
    void xWithoutASourceChangesOnlyTheDestinationLine();
    void f1AndControlP();
    void exitClosesThePortAndTheDialog_data();
    void exitClosesThePortAndTheDialog();
};

void LocksAndKeysTest::buttonsOnTheChosenTileWhileConnected() {
    RoutingFixture f;
    FormMainWindow& w = f.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setSelectedDestination(3);
    // waiting: nothing shown
    for (const char* name :
         {"CommandDestinationLock", "CommandDestinationLockRed", "CommandDestinationUndo"})
        QVERIFY(!Shown(f.element(name, 3)));

    f.connectTo();
    QWidget* lock = f.element("CommandDestinationLock", 3);
    QWidget* undo = f.element("CommandDestinationUndo", 3);
    QVERIFY(Shown(lock) && Shown(undo));
    QVERIFY(!Shown(f.element("CommandDestinationLockRed", 3)));
    QCOMPARE(lock->toolTip(), QStringLiteral("Lock Destination  4"));
    QCOMPARE(f.element("CommandDestinationLockRed", 3)->toolTip(),
             QStringLiteral("UnLock Destination  4"));
    QCOMPARE(undo->toolTip(), QStringLiteral("Undo "));
    // in the destination tile's bottom strip: the lock at its left end, the undo button at its
    // right end; the name above stays uncovered (the strip's middle: tst_strip_layout)
    const QRect tile = f.destinationTile(3)->geometry();
    QVERIFY(tile.contains(lock->geometry()) && tile.contains(undo->geometry()));
    QCOMPARE(lock->geometry(), LockButtonRect(tile));
    QCOMPARE(undo->geometry(), UndoButtonRect(tile));
    QCOMPARE(lock->geometry().left(), tile.left());
    QCOMPARE(undo->geometry().right(), tile.right());
    QCOMPARE(lock->geometry().bottom(), tile.bottom());
    QCOMPARE(undo->geometry().bottom(), tile.bottom());
    const QRect nameArea = tile.adjusted(0, 0, 0, -kStripHeightPixels);
    QVERIFY(!nameArea.intersects(lock->geometry()) && !nameArea.intersects(undo->geometry()));
    QCOMPARE(f.element("CommandDestinationLockRed", 3)->geometry(), lock->geometry());
    // what lies on top at the button's centre is the button
    QCOMPARE(lock->parentWidget()->childAt(lock->geometry().center()), lock);

    // another destination chosen: the buttons move with the choice
    const QPointF at = f.Centre(20);
    w.TrackPointer(at.x(), at.y());
    QVERIFY(!Shown(lock) && !Shown(undo));
    QVERIFY(Shown(f.element("CommandDestinationLock", 20)));
    QVERIFY(Shown(f.element("CommandDestinationUndo", 20)));
    // and stay after the next frames
    f.frame(ZeroStatusFrame());
    QVERIFY(Shown(f.element("CommandDestinationLock", 20)));
    QVERIFY(Shown(f.element("CommandDestinationUndo", 20)));
    int shown = 0;
    for (int d = 0; d < 64; ++d)
        shown += Shown(f.element("CommandDestinationUndo", d)) ? 1 : 0;
    QCOMPARE(shown, 1);

    // the router falls silent: back to the waiting view
    f.silence();
    QVERIFY(!Shown(f.element("CommandDestinationLock", 20)));
    QVERIFY(!Shown(f.element("CommandDestinationUndo", 20)));
}

void LocksAndKeysTest::lockRedAndRequestAnswered() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected();
    w.setSelectedDestination(3);
    auto* lock = qobject_cast<QToolButton*>(f.element("CommandDestinationLock", 3));
    auto* red = qobject_cast<QToolButton*>(f.element("CommandDestinationLockRed", 3));

    QTest::mouseClick(lock, Qt::LeftButton);
    QVERIFY(f.link.state.LockRequest[3]);
    QVERIFY(!Shown(lock) && Shown(red));
    // the next answers carry the lock toggle, 40, and the red face stays while unanswered
    f.frame(ZeroStatusFrame());
    QCOMPARE(int(static_cast<std::uint8_t>(f.link.link.lastCommandFrame()[1 + 3])), 40);
    QVERIFY(!Shown(lock) && Shown(red));

    // the red face withdraws the request
    QTest::mouseClick(red, Qt::LeftButton);
    QVERIFY(!f.link.state.LockRequest[3]);
    QVERIFY(Shown(lock) && !Shown(red));
    f.frame(ZeroStatusFrame());
    QCOMPARE(int(static_cast<std::uint8_t>(f.link.link.lastCommandFrame()[1 + 3])), 128);

    // a requested toggle keeps its red face on its tile when another destination is chosen
    QTest::mouseClick(lock, Qt::LeftButton);
    w.setSelectedDestination(5);
    QVERIFY(Shown(red) && !Shown(lock));
    f.frame(ZeroStatusFrame());
    QVERIFY(Shown(red));
    // the router locks destination 4: the request ends and the red face goes
    f.frame(FrameLocking(3));
    QVERIFY(f.link.state.DestinationLocked[3]);
    QVERIFY(!f.link.state.LockRequest[3]);
    QVERIFY(!Shown(red) && !Shown(lock));
    // chosen again, it offers the lock face (now: unlock) and its tile shows the lock
    w.setSelectedDestination(3);
    QVERIFY(Shown(lock) && !Shown(red));
    QVERIFY(f.destinationTile(3)->routing().locked);
}

void LocksAndKeysTest::undoUnlessLocked() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected(FrameLocking(6));
    w.setSelectedDestination(4);
    auto* undo = qobject_cast<QToolButton*>(f.element("CommandDestinationUndo", 4));
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(int(f.link.state.UndoCountdown[4]), 5);
    f.frame(FrameLocking(6));
    QCOMPARE(int(static_cast<std::uint8_t>(f.link.link.lastCommandFrame()[1 + 4])), 39);
    QCOMPARE(int(f.link.state.UndoCountdown[4]), 4);
    QTest::mouseClick(undo, Qt::LeftButton); // again: five frames from now on
    QCOMPARE(int(f.link.state.UndoCountdown[4]), 5);

    w.setSelectedDestination(6);
    QTest::mouseClick(qobject_cast<QToolButton*>(f.element("CommandDestinationUndo", 6)),
                      Qt::LeftButton);
    QCOMPARE(int(f.link.state.UndoCountdown[6]), 0);
}

void LocksAndKeysTest::xTogglesTheChosenLines_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("X") << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("shift and X") << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("control and X") << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("alt and X") << Qt::KeyboardModifiers(Qt::AltModifier);
}

void LocksAndKeysTest::xTogglesTheChosenLines() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    RoutingFixture f;
    FormMainWindow& w = f.startConnected();
    f.choose(5, 9);
    auto* sourceLine = f.find<MatrixLine>(QStringLiteral("My_Line_69"));
    auto* destinationLine = f.find<MatrixLine>(QStringLiteral("My_Line_9"));
    QVERIFY(w.selectionLinesPlain());

    QTest::keyClick(&w, Qt::Key_X, modifiers);
    QVERIFY(!w.selectionLinesPlain());
    for (MatrixLine* line : {sourceLine, destinationLine}) {
        QCOMPARE(line->lineWidth(), 3);
        QCOMPARE(line->colour(), QColor(255, 0, 0));
    }
    // lines of another pair keep what they had
    QCOMPARE(f.find<MatrixLine>(QStringLiteral("My_Line_64"))->lineWidth(), 1);

    QTest::keyClick(&w, Qt::Key_X, modifiers);
    QVERIFY(w.selectionLinesPlain());
    for (MatrixLine* line : {sourceLine, destinationLine}) {
        QCOMPARE(line->lineWidth(), 1);
        QCOMPARE(line->colour(), QColor(Qt::black));
    }
}

void LocksAndKeysTest::xWithoutASourceChangesOnlyTheDestinationLine() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected();
    w.setSelectedSource(64);
    w.setSelectedDestination(2);
    QTest::keyClick(&w, Qt::Key_X);
    QCOMPARE(f.find<MatrixLine>(QStringLiteral("My_Line_2"))->lineWidth(), 3);
    for (int k = 64; k < 128; ++k)
        QCOMPARE(f.find<MatrixLine>(QStringLiteral("My_Line_%1").arg(k))->lineWidth(), 1);
}

void LocksAndKeysTest::f1AndControlP() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected();
    QSignalSpy help(&w, &FormMainWindow::helpRequested);
    QSignalSpy properties(&w, &FormMainWindow::propertiesRequested);
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(help.size(), 1);
    QTest::keyClick(&w, Qt::Key_P);
    QCOMPARE(properties.size(), 0);
    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(properties.size(), 1);
    QCOMPARE(help.size(), 1);
}

void LocksAndKeysTest::exitClosesThePortAndTheDialog_data() {
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("E&xit") << true;
    QTest::newRow("close box") << false;
}

void LocksAndKeysTest::exitClosesThePortAndTheDialog() {
    QFETCH(bool, fromMenu);
    RoutingFixture f;
    FormMainWindow& w = f.startConnected();
    f.choose(5, 9);
    w.OfferConnection();
    QPointer<ConnectionDialog> dialog = w.linkDialog();
    QVERIFY(dialog);
    bool portClosedWhenExited = false;
    connect(&w, &FormMainWindow::exited, this,
            [&] { portClosedWhenExited = !f.link.line.isOpen(); });
    QSignalSpy exited(&w, &FormMainWindow::exited);
    if (fromMenu)
        f.find<QAction>(QStringLiteral("mnuFileExit"))->trigger();
    else
        w.close(); // as the close box does; the window is disabled, the frame is not
    QCOMPARE(exited.size(), 1);
    QVERIFY(portClosedWhenExited);
    QVERIFY(!w.isVisible());
    QTRY_VERIFY(!dialog);
    QVERIFY(!f.link.state.VideoPending[9]);
}

QTEST_MAIN(LocksAndKeysTest)
#include "tst_locks_and_keys.moc"
