// On the real window system: with the router's state unchanged a status frame puts no work on
// the screen, and a frame that changes one other destination repaints only the routing strip of
// that destination's tile, which the canvas draws (the window system's own exposures and pointer
// events included).

#include "RoutingFixture.h"
#include "WidgetEvents.h"
#include "matrix/DestinationButtons.h"

using namespace rove;
using namespace rove::test;

class DesktopRefreshRepaintsTest : public QObject {
    Q_OBJECT
private slots:
    void steadyFramesPaintNothingAndAChangePaintsItsTile();
};

void DesktopRefreshRepaintsTest::steadyFramesPaintNothingAndAChangePaintsItsTile() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    RowBytes video{}, audio1{}, audio2{};
    video[8] = audio1[8] = 4;
    audio2[8] = 11;
    RoutingFixture f;
    FormMainWindow& w = f.startConnected(StatusFrameOf(video, audio1, audio2));
    w.activateWindow();
    f.choose(4, 8);
    f.frame(StatusFrameOf(video, audio1, audio2));
    WidgetEvents events(&w);
    events.settle();

    for (int n = 0; n < 10; ++n) {
        f.frame(StatusFrameOf(video, audio1, audio2));
        QTest::qWait(20);
    }
    QVERIFY2(events.isEmpty(), qPrintable(events.all()));

    video[40] = 7;
    f.frame(StatusFrameOf(video, audio1, audio2));
    QTest::qWait(100);
    QCOMPARE(events.of(QEvent::Paint), QStringList{QStringLiteral("MatrixCanvas")});
    const QRect tile = f.destinationTile(40)->geometry();
    QCOMPARE(events.painted(QStringLiteral("MatrixCanvas")),
             QRegion(tile.left(), tile.bottom() - 11, tile.width(), 12) - LockButtonRect(tile) -
                 UndoButtonRect(tile));
}

QTEST_MAIN(DesktopRefreshRepaintsTest)
#include "tst_desktop_refresh_repaints.moc"
