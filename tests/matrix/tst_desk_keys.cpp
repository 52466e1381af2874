// The desk from the keyboard: the arrows move the chosen destination over its grid (with shift
// the chosen source), Enter offers "Make Connection", F2 and shift F2 rename, control L and Z
// lock and undo the chosen destination through the lock and undo buttons' own steps; each is an
// entry of the "&Matrix" menu with its shortcut. The last of pointer and keys wins, both chosen
// tiles are framed, and no key acts while a dialog holds the window.

#include "RoutingFixture.h"
#include "names/ui/NameDialog.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QMouseEvent>

using namespace rove;
using namespace rove::test;

namespace {

struct KeysFixture : RoutingFixture {
    // Shown, active (shortcuts act in the active window) and connected.
    FormMainWindow& open(const QByteArray& status = ZeroStatusFrame()) {
        FormMainWindow& w = startConnected(status);
        activate();
        return w;
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window.get(), key, modifiers);
    }
    // The frame around a chosen tile contains that tile and no other.
    void verifyFramed(const char* mark, MatrixTile* tile) const {
        auto* frame = find<QFrame>(QLatin1String(mark));
        QVERIFY(frame && !frame->isHidden());
        QVERIFY(frame->geometry().contains(tile->geometry()));
        QVERIFY(frame->geometry().width() < 2 * tile->width());
    }
};

// Keeps the screen position of the pointer moves over a widget.
class PointerWatch : public QObject {
public:
    PointerWatch(QWidget* widget, QPointF& last) : last_(last) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove)
            last_ = static_cast<QMouseEvent*>(event)->globalPosition();
        return false;
    }

private:
    QPointF& last_;
};

} // namespace

class DeskKeysTest : public QObject {
    Q_OBJECT
private slots:
    void arrowsMoveTheChoiceOverTheGrid_data();
    void arrowsMoveTheChoiceOverTheGrid();
    void lastOfPointerAndKeysWins();
    void enterOffersTheConnection_data();
    void enterOffersTheConnection();
    void f2Renames();
    void controlLAndZThroughTheButtonsSteps();
    void noKeyActsUnderADialog();
    void menusShowTheShortcuts_data();
    void menusShowTheShortcuts();
};

void DeskKeysTest::arrowsMoveTheChoiceOverTheGrid_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("before"); // the chosen row the key starts from; 64: none
    QTest::addColumn<int>("after");
    // rows are numbered down each column of four, then across
    QTest::newRow("right: the next column") << int(Qt::Key_Right) << false << 0 << 4;
    QTest::newRow("right over the gap") << int(Qt::Key_Right) << false << 29 << 33;
    QTest::newRow("right at the last column") << int(Qt::Key_Right) << false << 62 << 62;
    QTest::newRow("left") << int(Qt::Key_Left) << false << 9 << 5;
    QTest::newRow("left at the first column") << int(Qt::Key_Left) << false << 2 << 2;
    QTest::newRow("down: the row below") << int(Qt::Key_Down) << false << 4 << 5;
    QTest::newRow("down at the bottom row") << int(Qt::Key_Down) << false << 7 << 7;
    QTest::newRow("up") << int(Qt::Key_Up) << false << 42 << 41;
    QTest::newRow("up at the top row") << int(Qt::Key_Up) << false << 40 << 40;
    QTest::newRow("none chosen: the first") << int(Qt::Key_Down) << false << 64 << 0;
    QTest::newRow("shift right: source") << int(Qt::Key_Right) << true << 5 << 9;
    QTest::newRow("shift down: source") << int(Qt::Key_Down) << true << 5 << 6;
    QTest::newRow("shift up at the top: source") << int(Qt::Key_Up) << true << 60 << 60;
    QTest::newRow("shift left, none chosen") << int(Qt::Key_Left) << true << 64 << 0;
}

void DeskKeysTest::arrowsMoveTheChoiceOverTheGrid() {
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(int, before);
    QFETCH(int, after);
    KeysFixture f;
    FormMainWindow& w = f.open();
    w.setSelectedSource(shift ? before : 11);
    w.setSelectedDestination(shift ? 13 : before);
    f.press(Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
    // the other of the pair stays
    QCOMPARE(w.selectedSource(), shift ? after : 11);
    QCOMPARE(w.selectedDestination(), shift ? 13 : after);
    f.verifyFramed("SelectedSourceMark", f.sourceTile(w.selectedSource()));
    f.verifyFramed("SelectedDestinationMark", f.destinationTile(w.selectedDestination()));
    // the destination chosen by a key is offered as the pointer's is: its buttons on its tile
    QVERIFY(!f.element("CommandDestinationUndo", w.selectedDestination())->isHidden());
}

void DeskKeysTest::lastOfPointerAndKeysWins() {
    KeysFixture f;
    FormMainWindow& w = f.open();
    MatrixTile* twenty = f.destinationTile(20);
    QPointF pointer; // where the window system last saw the pointer
    PointerWatch watch(twenty, pointer);
    QTest::mouseMove(twenty, twenty->rect().center());
    QTRY_COMPARE(w.selectedDestination(), 20);
    f.press(Qt::Key_Right);
    QCOMPARE(w.selectedDestination(), 24);

    // the window system reports a move where the pointer stands still (something under it
    // changed): the key's choice stays
    const QPoint local = twenty->rect().center();
    QMouseEvent still(QEvent::MouseMove, local, pointer, Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(twenty, &still);
    QCOMPARE(w.selectedDestination(), 24);

    // a real move over a tile chooses again
    QTest::mouseMove(twenty, local + QPoint(1, 0));
    QTRY_COMPARE(w.selectedDestination(), 20);
    f.verifyFramed("SelectedDestinationMark", twenty);
}

void DeskKeysTest::enterOffersTheConnection_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("offered");
    QTest::newRow("Return") << int(Qt::Key_Return) << true << false << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true << false << true;
    QTest::newRow("locked destination") << int(Qt::Key_Return) << true << true << false;
    QTest::newRow("not connected") << int(Qt::Key_Return) << false << false << false;
}

void DeskKeysTest::enterOffersTheConnection() {
    QFETCH(int, key);
    QFETCH(bool, connected);
    QFETCH(bool, locked);
    QFETCH(bool, offered);
    KeysFixture f;
    FormMainWindow& w = f.open(locked ? FrameLocking(9) : ZeroStatusFrame());
    if (!connected)
        f.silence();
    const CrosspointState before = f.link.state;
    f.press(Qt::Key_Right, Qt::ShiftModifier); // source 5
    w.setSelectedDestination(5);
    f.press(Qt::Key_Right); // destination 10
    f.press(Qt::Key(key));
    QCOMPARE(w.linkDialog() != nullptr, offered);
    f.verifyNoNewRequests(before); // the offer still needs OK
    if (!offered)
        return;
    QCOMPARE(w.linkDialog()->findChild<QLabel*>(QStringLiteral("LabelSource"))->text(),
             QStringLiteral("SRC  5"));
    QCOMPARE(w.linkDialog()->findChild<QLabel*>(QStringLiteral("LabelDestination"))->text(),
             QStringLiteral("Destination  10"));
    QVERIFY(!w.isEnabled());
    f.dialogButton("Command1")->click();
    QVERIFY(f.link.state.VideoPending[9]);
    QCOMPARE(int(f.link.state.VideoRequest[9]), 4);
}

void DeskKeysTest::f2Renames() {
    KeysFixture f;
    FormMainWindow& w = f.open();
    f.choose(6, 17);
    f.press(Qt::Key_F2);
    QVERIFY(w.nameDialog());
    QCOMPARE(w.nameDialog()->nameEditIndex(), 64 + 17);
    w.nameDialog()->reject();
    QTRY_VERIFY(w.isEnabled());
    f.press(Qt::Key_F2, Qt::ShiftModifier);
    QVERIFY(w.nameDialog());
    QCOMPARE(w.nameDialog()->nameEditIndex(), 6);
    w.nameDialog()->reject();
}

void DeskKeysTest::controlLAndZThroughTheButtonsSteps() {
    KeysFixture f;
    FormMainWindow& w = f.open(FrameLocking(6));
    w.setSelectedDestination(3);
    QWidget* lock = f.element("CommandDestinationLock", 3);
    QWidget* red = f.element("CommandDestinationLockRed", 3);
    f.press(Qt::Key_L, Qt::ControlModifier);
    QVERIFY(f.link.state.LockRequest[3]);
    QVERIFY(lock->isHidden() && !red->isHidden());
    f.press(Qt::Key_L, Qt::ControlModifier); // as the red face: the request withdrawn
    QVERIFY(!f.link.state.LockRequest[3]);
    QVERIFY(!lock->isHidden() && red->isHidden());

    f.press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(int(f.link.state.UndoCountdown[3]), 5);
    // a locked destination is not undone, as its button refuses it
    w.setSelectedDestination(6);
    f.press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(int(f.link.state.UndoCountdown[6]), 0);

    // while the router is silent the buttons are not offered, and the keys ask for nothing
    f.silence();
    w.setSelectedDestination(8);
    f.press(Qt::Key_L, Qt::ControlModifier);
    f.press(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!f.link.state.LockRequest[8]);
    QCOMPARE(int(f.link.state.UndoCountdown[8]), 0);
}

void DeskKeysTest::noKeyActsUnderADialog() {
    KeysFixture f;
    FormMainWindow& w = f.open();
    f.choose(5, 9);
    w.OpenNameDialog(64 + 9);
    QVERIFY(w.nameDialog() && !w.isEnabled());
    for (auto [key, modifiers] :
         {std::pair{Qt::Key_Right, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::ShiftModifier},
          std::pair{Qt::Key_L, Qt::ControlModifier}, std::pair{Qt::Key_Z, Qt::ControlModifier}}) {
        QTest::keyClick(&w, key, modifiers);
        // shortcuts of the main window, wherever they would be delivered
        for (QAction* action : w.actions())
            if (action->shortcut() == QKeySequence(modifiers | key))
                action->trigger();
    }
    QCOMPARE(w.selectedDestination(), 9);
    QCOMPARE(w.selectedSource(), 5);
    QVERIFY(!f.link.state.LockRequest[9]);
    QCOMPARE(int(f.link.state.UndoCountdown[9]), 0);
    w.nameDialog()->reject();
}

void DeskKeysTest::menusShowTheShortcuts_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Make Connection") << "mnuMakeConnection"
                                     << "mnuMatrix" << QKeySequence(Qt::Key_Enter);
    QTest::newRow("destination right") << "mnuDestinationRight"
                                       << "mnuChooseDestination" << QKeySequence(Qt::Key_Right);
    QTest::newRow("destination up") << "mnuDestinationUp"
                                    << "mnuChooseDestination" << QKeySequence(Qt::Key_Up);
    QTest::newRow("source left") << "mnuSourceLeft"
                                 << "mnuChooseSource"
                                 << QKeySequence(Qt::ShiftModifier | Qt::Key_Left);
    QTest::newRow("source down") << "mnuSourceDown"
                                 << "mnuChooseSource"
                                 << QKeySequence(Qt::ShiftModifier | Qt::Key_Down);
    QTest::newRow("rename destination") << "mnuRenameDestination"
                                        << "mnuMatrix" << QKeySequence(Qt::Key_F2);
    QTest::newRow("rename source") << "mnuRenameSource"
                                   << "mnuMatrix" << QKeySequence(Qt::ShiftModifier | Qt::Key_F2);
    QTest::newRow("lock") << "mnuLockDestination"
                          << "mnuMatrix" << QKeySequence(Qt::ControlModifier | Qt::Key_L);
    QTest::newRow("undo") << "mnuUndoDestination"
                          << "mnuMatrix" << QKeySequence(Qt::ControlModifier | Qt::Key_Z);
    QTest::newRow("Properties...") << "mnuProperties"
                                   << "mnuOptions" << QKeySequence(Qt::ControlModifier | Qt::Key_P);
}

void DeskKeysTest::menusShowTheShortcuts() {
    QFETCH(QString, entry);
    QFETCH(QString, menu);
    QFETCH(QKeySequence, keys);
    KeysFixture f;
    f.start();
    auto* action = f.find<QAction>(entry);
    QVERIFY(action);
    QCOMPARE(action->shortcut(), keys); // the first shortcut is the one the menu shows
    QVERIFY(f.find<QMenu>(menu)->actions().contains(action));
    QCOMPARE(f.find<QMenu>(QStringLiteral("mnuMatrix"))->title(), QStringLiteral("&Matrix"));
}

QTEST_MAIN(DeskKeysTest)
#include "tst_desk_keys.moc"
