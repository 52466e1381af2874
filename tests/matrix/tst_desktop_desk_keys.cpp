// The desk from the keyboard and the zoom on a real desktop (xcb, Xvfb and openbox), with real
// keys and pointer moves from xdotool: the arrows choose, Enter offers "Make Connection", F2
// opens the naming dialog, control L and control Z reach the command frames; a choice made by
// the keys survives the pointer standing still over another tile while dialogs come and go.
// Maximised by the window manager, the matrix zooms and the pointer still chooses the tile under
// it; the window manager cannot make the window smaller than designed.

#include "DesktopHelpers.h"
#include "DialogsFixture.h"
#include "names/ui/NameDialog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QWindow>

using namespace rove;
using namespace rove::test;

namespace {

struct DesktopFixture : DialogsFixture {
    FormMainWindow& open() {
        FormMainWindow& w = startWithCommands();
        activate();
        return w;
    }
    // The command byte of destination d in the answer to the next frame.
    int answerFor(int d) {
        frame(ZeroStatusFrame());
        return int(static_cast<std::uint8_t>(link.link.lastCommandFrame()[1 + d]));
    }
    // `nudge` pixels right of the centre: a second move to the same tile is a real move.
    bool pointAt(const QWidget* widget, int nudge = 0) {
        const QPoint at = widget->mapToGlobal(widget->rect().center()) + QPoint(nudge, 0);
        const bool done = Xdotool(
            {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        QTest::qWait(50);
        return done;
    }
};

} // namespace

class DesktopDeskKeysTest : public QObject {
    Q_OBJECT
private slots:
    void realKeysRunTheDesk();
    void maximisedTheMatrixZooms();
};

void DesktopDeskKeysTest::realKeysRunTheDesk() {
    DesktopFixture f;
    FormMainWindow& w = f.open();
    // the pointer rests over destination 21
    QVERIFY(f.pointAt(f.destinationTile(20)));
    QTRY_COMPARE(w.selectedDestination(), 20);

    QVERIFY(
        RealKeys({QStringLiteral("shift+Right"), QStringLiteral("Right"), QStringLiteral("Down")}));
    QTRY_COMPARE(w.selectedSource(), 4);
    QTRY_COMPARE(w.selectedDestination(), 25);

    // Enter: "Make Connection" for the pair; Esc closes it, and the choice of the keys stays
    // although the pointer stands over destination 21 when the main window takes input again
    QVERIFY(RealKeys({QStringLiteral("Return")}));
    QTRY_VERIFY(w.linkDialog());
    QVERIFY(QTest::qWaitForWindowActive(w.linkDialog()));
    QVERIFY(RealKeys({QStringLiteral("Escape")}));
    QTRY_VERIFY(!w.linkDialog());
    QTRY_VERIFY(w.isEnabled());
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::qWait(100);
    QCOMPARE(w.selectedDestination(), 25);
    QVERIFY(!f.link.state.VideoPending[25]);

    // F2: the naming dialog of the chosen destination
    QVERIFY(RealKeys({QStringLiteral("F2")}));
    QTRY_VERIFY(w.nameDialog());
    QCOMPARE(w.nameDialog()->nameEditIndex(), 64 + 25);
    QVERIFY(QTest::qWaitForWindowActive(w.nameDialog()));
    QVERIFY(RealKeys({QStringLiteral("Escape")}));
    QTRY_VERIFY(!w.nameDialog());
    QTRY_VERIFY(w.isEnabled());
    QVERIFY(QTest::qWaitForWindowActive(&w));

    // control L: the lock toggle in the command frames; again: withdrawn; control Z: the undo
    QVERIFY(RealKeys({QStringLiteral("ctrl+l")}));
    QTRY_VERIFY(f.link.state.LockRequest[25]);
    QCOMPARE(f.answerFor(25), 40);
    QVERIFY(RealKeys({QStringLiteral("ctrl+l")}));
    QTRY_VERIFY(!f.link.state.LockRequest[25]);
    QCOMPARE(f.answerFor(25), 128);
    QVERIFY(RealKeys({QStringLiteral("ctrl+z")}));
    QTRY_COMPARE(int(f.link.state.UndoCountdown[25]), 5);
    QCOMPARE(f.answerFor(25), 39);

    // a real move of the pointer chooses again
    QVERIFY(f.pointAt(f.destinationTile(30)));
    QTRY_COMPARE(w.selectedDestination(), 30);
}

void DesktopDeskKeysTest::maximisedTheMatrixZooms() {
    DesktopFixture f;
    FormMainWindow& w = f.open();
    const QSize designed = w.frameGeometry().size();
    QTRY_VERIFY(w.minimumSize().isValid() && w.minimumSize().width() > 0);

    w.showMaximized(); // the window manager maximises it
    QTRY_VERIFY(w.zoom().factor > 1.5);
    const QRect screen = w.screen()->availableGeometry();
    QTRY_VERIFY(w.frameGeometry().width() >= screen.width() - 2);
    // centred: as much room left of the matrix as right of it
    QWidget* canvas = f.find(QStringLiteral("MatrixCanvas"));
    const MatrixZoom& zoom = w.zoom();
    const int right =
        canvas->width() - zoom.origin.x() - zoom.length(WindowWidth(w.toolbarHeight()));
    QVERIFY(std::abs(right - zoom.origin.x()) <= 1);
    // the real pointer chooses the tile under it
    // (pointed at again while it has not chosen it: a loaded window system may still be
    // settling the maximised window's place when the first move arrives)
    for (int row : {33, 2}) {
        QDeadlineTimer deadline(10000);
        for (int moves = 0; w.selectedDestination() != row && !deadline.hasExpired(); ++moves) {
            QVERIFY(f.pointAt(f.destinationTile(row), moves % 2));
            QTest::qWait(200);
        }
        QCOMPARE(w.selectedDestination(), row);
    }
    QVERIFY(f.destinationTile(2)->width() > 80);

    w.showNormal();
    QTRY_COMPARE(w.zoom().factor, 1.0);
    QTRY_COMPARE(w.frameGeometry().size(), designed);

    // the window manager keeps the designed size as the least
    QVERIFY(Xdotool({QStringLiteral("windowsize"), QString::number(w.winId()),
                     QStringLiteral("300"), QStringLiteral("200")}));
    QTest::qWait(300);
    QVERIFY(w.width() >= w.minimumSize().width());
    QVERIFY(w.height() >= w.minimumSize().height());
    QCOMPARE(w.zoom().factor, 1.0);
}

QTEST_MAIN(DesktopDeskKeysTest)
#include "tst_desktop_desk_keys.moc"
