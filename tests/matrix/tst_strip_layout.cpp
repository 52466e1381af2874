// The lock and undo buttons of the chosen destination and what its routing strip shows: two
// targets of at least 12 x 12 pixels, apart by more than a near miss, on every destination; the
// padlock, the source's number and the dot laid out between them, never under one.

#include "RoutingFixture.h"
#include "matrix/DestinationButtons.h"
#include "matrix/StripLayout.h"

#include <QFontMetricsF>
#include <QToolButton>

using namespace rove;
using namespace rove::test;

namespace {

// The least distance between two rectangles that do not overlap (0 when they touch or overlap).
int Gap(const QRect& a, const QRect& b) {
    const int dx = std::max({0, b.left() - a.right() - 1, a.left() - b.right() - 1});
    const int dy = std::max({0, b.top() - a.bottom() - 1, a.top() - b.bottom() - 1});
    return std::max(dx, dy);
}

constexpr int kMiss = 4; // a near miss, in pixels

} // namespace

class StripLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void buttonsOnEveryDestination();
    void stripItemsStayClearOfTheButtons_data();
    void stripItemsStayClearOfTheButtons();
    void padlockAndNumberShowBesideTheButtons();
};

void StripLayoutTest::buttonsOnEveryDestination() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected();
    for (int d = 0; d < 64; ++d) {
        const QPointF at = f.Centre(d);
        w.TrackPointer(at.x(), at.y());
        QCOMPARE(w.selectedDestination(), d);
        QWidget* lock = f.element("CommandDestinationLock", d);
        QWidget* red = f.element("CommandDestinationLockRed", d);
        QWidget* undo = f.element("CommandDestinationUndo", d);
        QVERIFY(!lock->isHidden() && !undo->isHidden());
        const QRect tile = f.destinationTile(d)->geometry();
        for (QWidget* button : {lock, red, undo}) {
            QVERIFY2(button->width() >= 12 && button->height() >= 12,
                     qPrintable(button->objectName()));
            QVERIFY(tile.contains(button->geometry()));
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        }
        QCOMPARE(red->geometry(), lock->geometry());
        // a miss of either by 4 pixels, in any direction, lands on neither the other
        QVERIFY2(Gap(lock->geometry(), undo->geometry()) > kMiss,
                 qPrintable(QStringLiteral("destination %1: gap %2")
                                .arg(d + 1)
                                .arg(Gap(lock->geometry(), undo->geometry()))));
        QVERIFY(
            !lock->geometry().adjusted(-kMiss, -kMiss, kMiss, kMiss).intersects(undo->geometry()));
        // the strip's middle, where the number stands, is free of both
        const QRect middle = StripMiddle(tile.width())
                                 .translated(tile.left(), tile.bottom() + 1 - kStripHeightPixels);
        QVERIFY(!middle.intersects(lock->geometry()) && !middle.intersects(undo->geometry()));
        QVERIFY(middle.width() >= 16);
    }
}

void StripLayoutTest::stripItemsStayClearOfTheButtons_data() {
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("dot");
    QTest::newRow("number alone") << false << false;
    QTest::newRow("locked") << true << false;
    QTest::newRow("dot") << false << true;
    QTest::newRow("locked with a dot") << true << true;
}

void StripLayoutTest::stripItemsStayClearOfTheButtons() {
    QFETCH(bool, locked);
    QFETCH(bool, dot);
    RoutingFixture f;
    f.start();
    const int width = f.destinationTile(0)->width();
    const QRectF lock(LockButtonRect(QRect(0, 0, width, kStripHeightPixels)));
    const QRectF undo(UndoButtonRect(QRect(0, 0, width, kStripHeightPixels)));
    const QRectF strip(0, 0, width, kStripHeightPixels);
    for (int source = 0; source < 64; ++source) {
        const StripLayout s = LayOutStrip(width, source, locked, dot);
        const QString row = QStringLiteral("source %1").arg(source + 1);
        QCOMPARE(s.numberText, QString::number(source + 1));
        QCOMPARE(s.padlock.isEmpty(), !locked);
        QCOMPARE(s.dot.isEmpty(), !dot);
        // the number's inked width fits its place, in a type not smaller than 6 pixels
        QVERIFY2(QFontMetricsF(s.numberFont).horizontalAdvance(s.numberText) <=
                     s.number.width() + 0.01,
                 qPrintable(row));
        QVERIFY(s.numberFont.pixelSize() >= 6);
        for (const QRectF& item : {s.padlock, s.number, s.dot}) {
            if (item.isEmpty())
                continue;
            QVERIFY2(strip.contains(item), qPrintable(row));
            QVERIFY2(!item.intersects(lock) && !item.intersects(undo), qPrintable(row));
        }
        QVERIFY(!s.padlock.intersects(s.number) && !s.number.intersects(s.dot));
    }
    // with room, the number keeps its full type
    QCOMPARE(LayOutStrip(width, 63, false, false).numberFont.pixelSize(), 9);
}

void StripLayoutTest::padlockAndNumberShowBesideTheButtons() {
    // the chosen destination 10, locked, on source 1: the padlock's gold and the number's white
    // are on screen in the strip, beside the two buttons
    RoutingFixture f;
    FormMainWindow& w = f.startConnected(FrameLocking(9));
    f.choose(5, 9);
    QVERIFY(!f.element("CommandDestinationUndo", 9)->isHidden());
    const QRect tile = f.destinationTile(9)->geometry();
    const QRect strip(tile.left(), tile.bottom() + 1 - kStripHeightPixels, tile.width(),
                      kStripHeightPixels);
    const QImage shot = w.centralWidget()->grab().toImage();
    const QPoint origin =
        f.destinationTile(9)->parentWidget()->mapTo(w.centralWidget(), QPoint(0, 0));
    const QRect lock = f.element("CommandDestinationLock", 9)->geometry();
    const QRect undo = f.element("CommandDestinationUndo", 9)->geometry();
    const qreal ratio = shot.devicePixelRatio();
    int gold = 0;
    int white = 0;
    for (int y = strip.top(); y <= strip.bottom(); ++y) {
        for (int x = strip.left(); x <= strip.right(); ++x) {
            if (lock.contains(x, y) || undo.contains(x, y))
                continue;
            const QColor c = shot.pixelColor(
                QPoint(int((x + origin.x()) * ratio), int((y + origin.y()) * ratio)));
            if (c.red() > 200 && c.green() > 150 && c.blue() < 140)
                ++gold;
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                ++white;
        }
    }
    QVERIFY2(gold >= 10, qPrintable(QString::number(gold)));
    QVERIFY2(white >= 5, qPrintable(QString::number(white)));
}

QTEST_MAIN(StripLayoutTest)
#include "tst_strip_layout.moc"
