// What a status frame costs on screen: with the router's state unchanged a frame paints, moves,
// shows, hides, restacks and retips nothing; a frame that changes one destination repaints that
// destination's tile and what stands where its markers and lines were or are, and retips only
// the tooltips whose text changed. The canvas draws the tiles, so a tile's repaint is a part of
// the canvas's painted region.

#include "RoutingFixture.h"
#include "WidgetEvents.h"
#include "matrix/DestinationButtons.h"
#include "matrix/MatrixGeometry.h"
#include "names/ui/NameDialog.h"

#include <QLineEdit>
#include <QToolButton>

using namespace rove;
using namespace rove::test;

namespace {

// Destination 9 (row 8) takes video and audio channel 1 from source 5 (row 4) and channel 2
// from source 12 (row 11); every other destination takes source 1 on every layer.
struct Routes {
    RowBytes video{}, audio1{}, audio2{};
    RowFlags locked{};
    Routes() {
        video[8] = 4;
        audio1[8] = 4;
        audio2[8] = 11;
    }
    QByteArray frame() const { return StatusFrameOf(video, audio1, audio2, locked); }
};

// The window shown and connected, source 5 and destination 9 chosen, everything painted; what
// it puts on the screen from now on is recorded.
std::unique_ptr<WidgetEvents> StartSettled(RoutingFixture& f, const Routes& routes) {
    FormMainWindow& w = f.startConnected(routes.frame());
    w.setSelectedSource(4);
    w.setSelectedDestination(8);
    f.frame(routes.frame());
    auto events = std::make_unique<WidgetEvents>(&w);
    events->settle();
    return events;
}

// The widgets of the window whose place overlaps any of these rectangles (window pixels).
QStringList Overlapping(const RoutingFixture& f, const QList<QRect>& places) {
    QStringList names;
    for (QWidget* child : f.window->centralWidget()->findChildren<QWidget*>()) {
        for (const QRect& r : places) {
            if (child->geometry().intersects(r) && !child->objectName().isEmpty())
                names.append(child->objectName());
        }
    }
    names.append(f.window->centralWidget()->objectName());
    return names;
}

// The routing strip along a tile's bottom edge (canvas pixels), where a new source shows, but
// for its left end under the destination's lock and undo buttons (which do not repaint).
QRegion Strip(const QRect& tile) {
    return QRegion(tile.left(), tile.bottom() - 11, tile.width(), 12) - LockButtonRect(tile) -
           UndoButtonRect(tile);
}

} // namespace

class RefreshRepaintsTest : public QObject {
    Q_OBJECT
private slots:
    void steadyFramesChangeNothingOnScreen_data();
    void steadyFramesChangeNothingOnScreen();
    void anotherDestinationsChangeRepaintsOnlyItsTile();
    void theChosenDestinationsChangeRepaintsOnlyWhatItMoves();
    void everyRouteChangingRepaintsEachStripOnce();
    void aRenamedSourceRetipsOnlyWhatNamesIt();
};

void RefreshRepaintsTest::steadyFramesChangeNothingOnScreen_data() {
    QTest::addColumn<QString>("state");
    QTest::newRow("connected") << "connected";
    QTest::newRow("lock toggle requested") << "lock toggle requested";
    QTest::newRow("no destination chosen") << "no destination chosen";
    QTest::newRow("a layer disabled") << "a layer disabled";
    QTest::newRow("waiting") << "waiting";
}

void RefreshRepaintsTest::steadyFramesChangeNothingOnScreen() {
    QFETCH(QString, state);
    RoutingFixture f;
    Routes routes;
    const std::unique_ptr<WidgetEvents> events = StartSettled(f, routes);
    FormMainWindow& w = *f.window;
    if (state == QLatin1String("lock toggle requested"))
        qobject_cast<QToolButton*>(f.element("CommandDestinationLock", 8))->click();
    else if (state == QLatin1String("no destination chosen"))
        w.setSelectedDestination(kLastRow + 1);
    else if (state == QLatin1String("a layer disabled"))
        f.find<QToolButton>(QStringLiteral("Enable_Audio1"))->click();
    else if (state == QLatin1String("waiting"))
        f.silence();
    // two frames: the marker rules read the visibility that the frame before left
    f.frame(routes.frame());
    f.frame(routes.frame());
    events->settle();

    for (int n = 0; n < 5; ++n) {
        f.frame(routes.frame());
        WidgetEvents::deliver();
    }
    QTest::qWait(50);
    QVERIFY2(events->isEmpty(), qPrintable(events->all()));
    QCOMPARE(f.link.link.connectedShown(), state != QLatin1String("waiting"));

    // the chosen destination's buttons are still on top of its tile
    if (state == QLatin1String("connected")) {
        QWidget* lock = f.element("CommandDestinationLock", 8);
        QWidget* undo = f.element("CommandDestinationUndo", 8);
        QCOMPARE(lock->parentWidget()->childAt(lock->geometry().center()), lock);
        QCOMPARE(undo->parentWidget()->childAt(undo->geometry().center()), undo);
    }
}

void RefreshRepaintsTest::anotherDestinationsChangeRepaintsOnlyItsTile() {
    RoutingFixture f;
    Routes routes;
    const std::unique_ptr<WidgetEvents> events = StartSettled(f, routes);

    const QString canvas = QStringLiteral("MatrixCanvas");

    // destination 21 takes video from source 8: the strip of its tile, and its video marker's
    // tooltip
    routes.video[20] = 7;
    f.frame(routes.frame());
    WidgetEvents::deliver();
    QTest::qWait(50);
    QCOMPARE(events->of(QEvent::Paint), QStringList{canvas});
    QCOMPARE(events->painted(canvas), Strip(f.destinationTile(20)->geometry()));
    QCOMPARE(events->of(QEvent::ToolTipChange), QStringList{QStringLiteral("ImageVideo_20")});
    for (QEvent::Type kind : {QEvent::Move, QEvent::Show, QEvent::Hide, QEvent::ZOrderChange})
        QVERIFY2(events->of(kind).isEmpty(), qPrintable(events->all()));

    // destination 31 is locked: its whole tile (the frame turns red), no tooltip
    events->clear();
    routes.locked[30] = true;
    f.frame(routes.frame());
    WidgetEvents::deliver();
    QTest::qWait(50);
    QCOMPARE(events->of(QEvent::Paint), QStringList{canvas});
    QCOMPARE(events->painted(canvas), QRegion(f.destinationTile(30)->geometry()));
    QVERIFY2(events->of(QEvent::ToolTipChange).isEmpty(), qPrintable(events->all()));
}

void RefreshRepaintsTest::theChosenDestinationsChangeRepaintsOnlyWhatItMoves() {
    RoutingFixture f;
    Routes routes;
    const std::unique_ptr<WidgetEvents> events = StartSettled(f, routes);
    QWidget* oldLine = f.find(QStringLiteral("My_Line_%1").arg(64 + 11));
    QList<QRect> before{oldLine->geometry()};
    for (const char* kind : {"ImageVideo", "ImageAudio1", "ImageAudio2"})
        before.append(f.element(kind, 8)->geometry());

    // the chosen destination's video moves to source 21 and channel 2 to source 5
    routes.video[8] = 20;
    routes.audio2[8] = 4;
    f.frame(routes.frame());
    WidgetEvents::deliver();
    QTest::qWait(50);
    QWidget* newLine = f.find(QStringLiteral("My_Line_%1").arg(64 + 20));
    QVERIFY(!newLine->isHidden() && oldLine->isHidden());
    // the tile itself with the buttons on it, and where markers and lines were or are
    QList<QRect> places = before;
    places.append(f.destinationTile(8)->geometry());
    for (const char* kind : {"ImageVideo", "ImageAudio1", "ImageAudio2"})
        places.append(f.element(kind, 8)->geometry());
    places.append(newLine->geometry());
    QStringList mayPaint = Overlapping(f, places);
    mayPaint.append(QStringLiteral("StatusLine")); // it tells the chosen destination's route
    const QStringList painted = events->of(QEvent::Paint);
    for (const QString& name : painted)
        QVERIFY2(mayPaint.contains(name), qPrintable(name));
    // the canvas: the tile's new strip, and nothing outside those places
    QRegion allowed;
    for (const QRect& place : std::as_const(places))
        allowed += place;
    const QRegion canvas = events->painted(QStringLiteral("MatrixCanvas"));
    QVERIFY((canvas - allowed).isEmpty());
    QVERIFY(canvas.intersects(Strip(f.destinationTile(8)->geometry())));
    QCOMPARE(painted.count(QStringLiteral("MatrixCanvas")), 1);
    QVERIFY2(events->of(QEvent::ZOrderChange).isEmpty(), qPrintable(events->all()));
    // the video and channel 2 tooltips name new sources, channel 1's stays
    QCOMPARE(events->of(QEvent::ToolTipChange),
             (QStringList{QStringLiteral("ImageAudio2_8"), QStringLiteral("ImageVideo_8")}));
}

void RefreshRepaintsTest::everyRouteChangingRepaintsEachStripOnce() {
    RoutingFixture f;
    Routes routes;
    const std::unique_ptr<WidgetEvents> events = StartSettled(f, routes);
    f.window->setSelectedDestination(kLastRow + 1); // no markers or lines move
    events->settle();

    // every destination takes video from another source, and destination 31 is locked: one
    // paint of the canvas, exactly the 63 strips and the locked tile's whole face
    for (std::size_t i = 0; i < 64; ++i)
        routes.video[i] = static_cast<std::uint8_t>(1 + i % 63);
    routes.locked[30] = true;
    f.frame(routes.frame());
    WidgetEvents::deliver();
    QTest::qWait(50);
    QRegion expected;
    for (int d = 0; d < 64; ++d) {
        const QRect tile = f.destinationTile(d)->geometry();
        expected += d == 30 ? QRegion(tile) : Strip(tile);
    }
    QCOMPARE(events->of(QEvent::Paint), QStringList{QStringLiteral("MatrixCanvas")});
    QCOMPARE(events->painted(QStringLiteral("MatrixCanvas")), expected);
}

void RefreshRepaintsTest::aRenamedSourceRetipsOnlyWhatNamesIt() {
    RoutingFixture f;
    Routes routes;
    const std::unique_ptr<WidgetEvents> events = StartSettled(f, routes);

    f.window->OpenNameDialog(4);
    NameDialog* dialog = f.window->nameDialog();
    QVERIFY(dialog);
    dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("Camera 5"));
    dialog->accept();
    f.frame(routes.frame());
    // the source's tile, then the markers of destination 9 that take source 5
    QCOMPARE(events->of(QEvent::ToolTipChange),
             (QStringList{QStringLiteral("ImageAudio1_8"), QStringLiteral("ImageVideo_8"),
                          QStringLiteral("LabelSource_4")}));
    QCOMPARE(f.element("ImageVideo", 8)->toolTip(),
             QStringLiteral("Video from Camera 5 To Destination  9"));
}

QTEST_MAIN(RefreshRepaintsTest)
#include "tst_refresh_repaints.moc"
