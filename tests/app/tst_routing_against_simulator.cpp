// Routing as a new operator does it, against the router simulator on a pseudo-terminal: choose a
// source and a destination, OK in "Make Connection", and the router switches every enabled
// layer; with only video enabled only video; lock, unlock and undo from the chosen tile; a
// locked destination offers no connection.

#include "RecordingSink.h"
#include "matrix/ConnectionDialog.h"
#include "matrix/FormMainWindow.h"
#include "matrix/MatrixTile.h"
#include "matrix/MessageSink.h"

#include "RealLink.h"
#include "SimulatorProcess.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace rove;
using namespace rove::test;

namespace {

template <typename T = QWidget> T* Find(const FormMainWindow& w, const QString& name) {
    return w.findChild<T*>(name);
}

// The pointer comes to rest over a tile, as the tile reports it.
void PointAt(QWidget* tile) {
    const QPointF at(tile->width() / 2.0, tile->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, at, tile->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(tile, &move);
}

} // namespace

class RoutingAgainstSimulatorTest : public QObject {
    Q_OBJECT
private slots:
    void routeLockUnlockUndo();
};

void RoutingAgainstSimulatorTest::routeLockUnlockUndo() {
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    RealLink app(sim.device());
    QVERIFY(app.settingsWritten);
    RecordingSink messages;
    FormMainWindow w(app.link, app.settings, messages);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY_WITH_TIMEOUT(Find<QLabel>(w, QStringLiteral("LabelPCEnable"))->isVisible(), 10000);
    auto* tile10 = Find<MatrixTile>(w, QStringLiteral("LabelDestination_9"));
    QTRY_VERIFY_WITH_TIMEOUT(tile10->routing().shown, 5000);

    // source 6 to destination 10 on every layer
    auto routeTo10 = [&](int sourceRow) {
        QTest::mouseClick(Find(w, QStringLiteral("LabelSource_%1").arg(sourceRow)), Qt::LeftButton);
        PointAt(tile10);
        QTest::mouseClick(tile10, Qt::LeftButton);
        QTRY_VERIFY(w.linkDialog());
        QCOMPARE(w.linkDialog()->findChild<QLabel*>(QStringLiteral("LabelDestination"))->text(),
                 QStringLiteral("Destination  10"));
        QTest::mouseClick(w.linkDialog()->findChild<QPushButton*>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        QVERIFY(w.isEnabled());
    };
    routeTo10(5);
    QTRY_COMPARE_WITH_TIMEOUT(sim.command(QStringLiteral("status 10")),
                              QStringLiteral("ok dest 10 layer1 6 layer2 6 layer3 6 unlocked"),
                              5000);
    QTRY_COMPARE_WITH_TIMEOUT(tile10->routing().layer1Source, 5, 5000);

    // only the video layer enabled: source 8 switches video alone
    QTest::mouseClick(Find<QToolButton>(w, QStringLiteral("Enable_Audio1")), Qt::LeftButton);
    QTest::mouseClick(Find<QToolButton>(w, QStringLiteral("Enable_Audio2")), Qt::LeftButton);
    routeTo10(7);
    QTRY_COMPARE_WITH_TIMEOUT(sim.command(QStringLiteral("status 10")),
                              QStringLiteral("ok dest 10 layer1 8 layer2 6 layer3 6 unlocked"),
                              5000);
    QTRY_COMPARE_WITH_TIMEOUT(tile10->routing().layer1Source, 7, 5000);

    // lock from the chosen tile
    auto* lock = Find<QToolButton>(w, QStringLiteral("CommandDestinationLock_9"));
    auto* red = Find<QToolButton>(w, QStringLiteral("CommandDestinationLockRed_9"));
    QVERIFY(lock->isVisible());
    QTest::mouseClick(lock, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(tile10->routing().locked, 5000);
    QCOMPARE(sim.command(QStringLiteral("status 10")),
             QStringLiteral("ok dest 10 layer1 8 layer2 6 layer3 6 locked"));
    QTRY_VERIFY(lock->isVisible() && !red->isVisible());

    // a locked destination offers no connection, from its tile or the background
    PointAt(tile10);
    w.OfferConnection();
    QVERIFY(!w.linkDialog());
    QWidget* canvas = Find(w, QStringLiteral("MatrixCanvas"));
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(3, canvas->height() - 3));
    QVERIFY(!w.linkDialog());
    QVERIFY(w.isEnabled());

    // unlock, then undo the video change
    QTest::mouseClick(lock, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!tile10->routing().locked, 5000);
    QTRY_VERIFY(lock->isVisible());
    QTest::mouseClick(Find<QToolButton>(w, QStringLiteral("CommandDestinationUndo_9")),
                      Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(sim.command(QStringLiteral("status 10")),
                              QStringLiteral("ok dest 10 layer1 6 layer2 6 layer3 6 unlocked"),
                              5000);
    QTRY_COMPARE_WITH_TIMEOUT(tile10->routing().layer1Source, 5, 5000);
    QVERIFY(messages.warnings.isEmpty());

    w.ExitRoutine();
    QVERIFY(!app.line.isOpen());
}

QTEST_MAIN(RoutingAgainstSimulatorTest)
#include "tst_routing_against_simulator.moc"
