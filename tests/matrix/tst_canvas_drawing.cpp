// The canvas draws the tiles and the shown matrix lines, which are widgets for the pointer, their
// names and their places but never paint on screen themselves: what the window shows of a tile
// is what the tile draws of itself; a tile that goes, moves or is renamed is drawn again where it
// was and is; a shown line lies over the tiles in its colour and a hidden one leaves them as
// they are.

#include "RoutingFixture.h"
#include "WidgetEvents.h"
#include "matrix/MatrixLine.h"

using namespace rove;
using namespace rove::test;

namespace {

// Destination 21 takes video from source 8 and destination 22 is locked; destination 10 takes
// every layer from source 6.
QByteArray Frame() {
    RowBytes video{}, audio1{}, audio2{};
    RowFlags locked{};
    video[20] = 7;
    locked[21] = true;
    video[9] = audio1[9] = audio2[9] = 5;
    return StatusFrameOf(video, audio1, audio2, locked);
}

QWidget* Canvas(const RoutingFixture& f) {
    return f.find(QStringLiteral("MatrixCanvas"));
}

QImage Shown(const RoutingFixture& f) {
    return Canvas(f)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class CanvasDrawingTest : public QObject {
    Q_OBJECT
private slots:
    void aTileOnTheCanvasIsTheTileItself_data();
    void aTileOnTheCanvasIsTheTileItself();
    void aTileThatGoesMovesOrIsRenamedIsDrawnAgain();
    void shownLinesLieOverTheTilesInTheirColour();
};

void CanvasDrawingTest::aTileOnTheCanvasIsTheTileItself_data() {
    QTest::addColumn<QString>("tile");
    QTest::addColumn<bool>("connected");
    QTest::newRow("source") << "LabelSource_30" << true;
    QTest::newRow("destination, waiting") << "LabelDestination_20" << false;
    QTest::newRow("destination, routed") << "LabelDestination_20" << true;
    QTest::newRow("destination, locked") << "LabelDestination_21" << true;
}

void CanvasDrawingTest::aTileOnTheCanvasIsTheTileItself() {
    QFETCH(QString, tile);
    QFETCH(bool, connected);
    RoutingFixture f;
    FormMainWindow& w = f.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (connected)
        f.connectTo(Frame());
    w.setSelectedDestination(kLastRow + 1); // no markers, lines or buttons over the tiles
    auto* shownTile = f.find<MatrixTile>(tile);
    QVERIFY(shownTile && !shownTile->isHidden());

    const QImage itself = shownTile->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage onCanvas = Shown(f).copy(shownTile->geometry());
    QCOMPARE(onCanvas.size(), itself.size());
    QCOMPARE(onCanvas, itself);
}

void CanvasDrawingTest::aTileThatGoesMovesOrIsRenamedIsDrawnAgain() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected(Frame());
    w.setSelectedDestination(kLastRow + 1);
    MatrixTile* tile = f.destinationTile(40);
    const QRect place = tile->geometry();
    const QColor fill = Shown(f).pixelColor(place.center());
    WidgetEvents events(&w);
    events.settle();

    // renamed: the whole tile
    tile->setName(QStringLiteral("Studio B"));
    WidgetEvents::deliver();
    QCOMPARE(events.painted(QStringLiteral("MatrixCanvas")), QRegion(place));
    QCOMPARE(tile->text(), QStringLiteral("Studio B"));

    // gone: the background shows where it was
    events.clear();
    tile->hide();
    WidgetEvents::deliver();
    QVERIFY(events.painted(QStringLiteral("MatrixCanvas")).contains(place));
    QVERIFY(Shown(f).pixelColor(place.center()) != fill);

    // back, and moved: both places
    events.clear();
    tile->show();
    tile->move(place.topLeft() + QPoint(3, 0));
    WidgetEvents::deliver();
    const QRegion painted = events.painted(QStringLiteral("MatrixCanvas"));
    QVERIFY(painted.contains(place) && painted.contains(tile->geometry()));
    QCOMPARE(Shown(f).pixelColor(tile->geometry().center()), fill);
}

void CanvasDrawingTest::shownLinesLieOverTheTilesInTheirColour() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected(Frame());
    w.setSelectedSource(5);
    w.setSelectedDestination(9);
    f.frame(Frame());
    auto* column = f.find<MatrixLine>(QStringLiteral("My_Line_69"));
    QVERIFY(!column->isHidden());
    // where the source's line crosses the tile of destination 7 (in the same column of tiles),
    // away from the chosen destination's markers
    const QRect crossed = f.destinationTile(6)->geometry();
    const QPoint over(column->geometry().center().x(), crossed.center().y());
    QVERIFY(crossed.contains(over));
    QCOMPARE(Shown(f).pixelColor(over), column->colour());

    w.ToggleSelectionLines(); // wider and red
    QCOMPARE(column->colour(), QColor(255, 0, 0));
    QCOMPARE(Shown(f).pixelColor(over), QColor(255, 0, 0));
    w.ToggleSelectionLines();

    // another destination chosen: the line goes and what lies under it shows again
    WidgetEvents events(&w);
    events.settle();
    const QRect was = column->geometry();
    w.setSelectedDestination(30);
    WidgetEvents::deliver();
    QVERIFY(column->isHidden());
    QVERIFY(events.painted(QStringLiteral("MatrixCanvas")).contains(was));
    QVERIFY(Shown(f).pixelColor(over) != column->colour());
    // a line is never a window-system widget on screen: it never receives the pointer
    QVERIFY(!column->isVisible());
}

QTEST_MAIN(CanvasDrawingTest)
#include "tst_canvas_drawing.moc"
