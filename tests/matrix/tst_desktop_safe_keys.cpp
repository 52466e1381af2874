// Keys and near misses on a real desktop (xcb, Xvfb and openbox; real keys and clicks from
// xdotool) change nothing on the router that the operator did not aim at: a name typed into the
// naming dialog of a locked destination is stored and sends nothing; Tab and Space never reach
// a lock or undo button, also after "Make Connection" was cancelled; a click 4 pixels beside
// the lock or the undo button triggers neither.

#include "DesktopHelpers.h"
#include "DialogsFixture.h"
#include "names/ui/NameDialog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QToolButton>

using namespace rove;
using namespace rove::test;

namespace {

struct DesktopFixture : DialogsFixture {
    FormMainWindow& open(const QByteArray& status) {
        FormMainWindow& w = startWithCommands(status);
        w.activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&w)); }();
        return w;
    }
    // What the command frames written since `from` asked of the router, other than following
    // its report: a lock toggle, an undo or a pending crosspoint, "frame n: destination d ...".
    QStringList requestsSent(qsizetype from) const {
        QStringList sent;
        for (qsizetype n = from; n < link.line.written.size(); ++n) {
            const QByteArray& frame = link.line.written.at(n);
            for (int i = 1; i <= 3 * 64 && i < frame.size(); ++i) {
                const auto c = static_cast<unsigned char>(frame.at(i));
                if (c < 128 || (c & 64))
                    sent << QStringLiteral("frame %1: destination %2 layer %3 code %4")
                                .arg(n)
                                .arg((i - 1) % 64 + 1)
                                .arg((i - 1) / 64 + 1)
                                .arg(c);
            }
        }
        return sent;
    }
    bool anyRequest() const {
        for (std::size_t d = 0; d < 64; ++d)
            if (link.state.LockRequest[d] || link.state.UndoCountdown[d] > 0)
                return true;
        return false;
    }
};

// Types the text key by key while the application runs on, as a person types: each key reaches
// the window that has the keyboard at that moment.
bool TypeAsAnOperator(const QString& text) {
    QProcess typing;
    typing.start(QStringLiteral("xdotool"),
                 {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("150"), text});
    QDeadlineTimer deadline(20000);
    while (typing.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    QTest::qWait(100);
    return typing.exitStatus() == QProcess::NormalExit && typing.exitCode() == 0;
}

bool IsMatrixButton(const QWidget* w, const DesktopFixture& f) {
    for (int d = 0; d < 64; ++d)
        for (const char* name :
             {"CommandDestinationLock", "CommandDestinationLockRed", "CommandDestinationUndo"})
            if (w && w == f.element(name, d))
                return true;
    return false;
}

} // namespace

class DesktopSafeKeysTest : public QObject {
    Q_OBJECT
private slots:
    void typingANameIntoALockedDestinationSendsNothing();
    void tabAndSpaceNeverReachTheMatrixButtons();
    void aNearMissTriggersNeitherButton();
};

void DesktopSafeKeysTest::typingANameIntoALockedDestinationSendsNothing() {
    DesktopFixture f;
    FormMainWindow& w = f.open(FrameLocking(9));
    f.frame(FrameLocking(9));
    QVERIFY(f.link.state.DestinationLocked[9]);
    const qsizetype from = f.link.line.written.size();

    // the pointer over locked destination 10 (its lock and undo buttons shown), a Tab pressed in
    // the main window, as it happens at a desk
    MatrixTile* tile = f.destinationTile(9);
    const QPoint overName(tile->width() / 2, tile->height() / 3);
    const QPoint at = tile->mapToGlobal(overName);
    QVERIFY(
        Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}));
    QTRY_COMPARE(w.selectedDestination(), 9);
    QVERIFY(RealKeys({QStringLiteral("Tab")}));
    // the operator double-clicks it (over its name), types a name, Enter
    QVERIFY(Xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                     QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}));
    QTRY_VERIFY(w.nameDialog());
    NameDialog* dialog = w.nameDialog();
    QVERIFY(HasTheKeyboard(dialog));
    QVERIFY(TypeAsAnOperator(QStringLiteral("Cam A 1")));
    QVERIFY(RealKeys({QStringLiteral("Return")}));
    QTRY_VERIFY(!w.nameDialog());

    // the router is asked for nothing: no lock toggle, no undo, no route
    for (int n = 0; n < 8; ++n)
        f.frame(FrameLocking(9));
    QVERIFY(f.link.line.written.size() > from);
    QCOMPARE(f.requestsSent(from).join(QStringLiteral("; ")), QString());
    QVERIFY(!f.anyRequest());
    QVERIFY(f.link.state.DestinationLocked[9]);
    // the name is stored and shown
    QCOMPARE(f.settings->read("Properties", "Dest  9 Name"), QStringLiteral("Cam A 1"));
    QCOMPARE(tile->text(), QStringLiteral("Cam A 1"));
}

void DesktopSafeKeysTest::tabAndSpaceNeverReachTheMatrixButtons() {
    DesktopFixture f;
    FormMainWindow& w = f.open(ZeroStatusFrame());
    f.choose(5, 9);
    QVERIFY(!f.element("CommandDestinationLock", 9)->isHidden());
    QVERIFY(!f.element("CommandDestinationUndo", 9)->isHidden());
    const qsizetype from = f.link.line.written.size();
    // Tab round the window: never on a lock or undo button; then Space where the focus is
    for (int n = 0; n < 20; ++n) {
        QVERIFY(RealKeys({QStringLiteral("Tab")}));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(!IsMatrixButton(focus, f), qPrintable(focus ? focus->objectName() : QString()));
    }
    QVERIFY(RealKeys({QStringLiteral("space")}));
    QVERIFY(!f.anyRequest());
    // "Make Connection" cancelled with Esc: the focus is not on a matrix button, Space does nothing
    w.OfferConnection();
    QVERIFY(w.linkDialog());
    QVERIFY(HasTheKeyboard(w.linkDialog()));
    QVERIFY(RealKeys({QStringLiteral("Escape")}));
    QTRY_VERIFY(!w.linkDialog());
    QTRY_VERIFY(w.isActiveWindow());
    QVERIFY(!IsMatrixButton(QApplication::focusWidget(), f));
    QVERIFY(RealKeys({QStringLiteral("space"), QStringLiteral("space")}));
    f.frame(ZeroStatusFrame());
    QVERIFY(!f.anyRequest());
    QCOMPARE(f.requestsSent(from).join(QStringLiteral("; ")), QString());
}

void DesktopSafeKeysTest::aNearMissTriggersNeitherButton() {
    DesktopFixture f;
    FormMainWindow& w = f.open(ZeroStatusFrame());
    f.choose(5, 9);
    auto* lock = qobject_cast<QToolButton*>(f.element("CommandDestinationLock", 9));
    auto* undo = qobject_cast<QToolButton*>(f.element("CommandDestinationUndo", 9));
    QWidget* canvas = lock->parentWidget();
    const QRect l = lock->geometry();
    const QRect u = undo->geometry();
    // 4 pixels beside each button, towards the other, and 4 pixels below the strip's top
    const QList<QPoint> misses{
        QPoint(l.right() + 4, l.center().y()), QPoint(u.left() - 4, u.center().y()),
        QPoint(l.right() + 4, l.top() + 4), QPoint(u.left() - 4, u.top() + 4)};
    for (const QPoint& at : misses) {
        QVERIFY(RealClick(canvas, at));
        QVERIFY2(!f.anyRequest(), qPrintable(QStringLiteral("a click at %1,%2 of the tile")
                                                 .arg(at.x() - l.left())
                                                 .arg(at.y() - l.top())));
        // the click was one on the tile: the connection offer follows; it is cancelled
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        if (w.linkDialog())
            w.linkDialog()->reject();
        QTRY_VERIFY(w.isEnabled());
        f.choose(5, 9);
    }
    // a click on each button does what it shows
    QVERIFY(RealClick(canvas, l.center()));
    QTRY_VERIFY(f.link.state.LockRequest[9]);
    QCOMPARE(f.link.state.UndoCountdown[9], 0);
    QVERIFY(RealClick(canvas, l.center())); // the red face: the request withdrawn
    QTRY_VERIFY(!f.link.state.LockRequest[9]);
    QVERIFY(RealClick(canvas, u.center()));
    QTRY_COMPARE(f.link.state.UndoCountdown[9], 5);
    QVERIFY(!f.link.state.LockRequest[9]);
}

QTEST_MAIN(DesktopSafeKeysTest)
#include "tst_desktop_safe_keys.moc"
