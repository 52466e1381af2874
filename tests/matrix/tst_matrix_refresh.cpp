// The main window as the link's view: what every status decoding shows in the waiting and in the
// connected state, where the chosen destination's markers stand, their tooltips, the lock
// buttons, the tiles' routing marks, and the pointer choosing a destination.

#include "WindowFixture.h"
#include "matrix/MatrixGeometry.h"
#include "matrix/MatrixTile.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QToolButton>
#include <QToolTip>

using namespace rove;
using namespace rove::test;

namespace {

// Destination 9 (row 8) takes video and audio channel 1 from source 5 (row 4), channel 2 from
// source 12 (row 11) and is locked; destination 6 takes channel 2 from source 8; every other
// destination takes source 1 on every layer.
QByteArray RoutedFrame() {
    RowBytes video{}, audio1{}, audio2{};
    RowFlags locked{};
    video[8] = 4;
    audio1[8] = 4;
    audio2[8] = 11;
    locked[8] = true;
    audio2[5] = 7;
    return StatusFrameOf(video, audio1, audio2, locked);
}

QWidget* Marker(WindowFixture& f, const char* kind, int row) {
    return f.find(QLatin1String(kind) + QLatin1Char('_') + QString::number(row));
}

QPoint PxPoint(const MarkerPlace& place) {
    return QPoint(Px(place.left), Px(place.top));
}

QList<int> ShownLines(WindowFixture& f) {
    QList<int> shown;
    for (int k = 0; k < 128; ++k) {
        if (!f.find(QStringLiteral("My_Line_%1").arg(k))->isHidden())
            shown.append(k);
    }
    return shown;
}

} // namespace

class MatrixRefreshTest : public QObject {
    Q_OBJECT
private slots:
    void nearestHalvesToEven_data();
    void nearestHalvesToEven();
    void markerPlacementRules_data();
    void markerPlacementRules();
    void layerThreeOnItsOwnNumberIsNotShown();
    void waitingStateHidesEverything();
    void connectedStateEnablesTheCommands();
    void chosenDestinationShowsItsMarkersAndLines();
    void disabledLayersHideTheirMarkers();
    void markerTooltips_data();
    void markerTooltips();
    void lockButtonsStayOnlyWhileAToggleIsRequested();
    void tilesShowTheirRouting();
    void watchdogReturnsToTheWaitingView();
    void pointerChoosesTheDestination();
    void markersLetThePointerThroughButKeepTheirTooltips();
    void followsTheRouterWhileConnected();
    void connectedFrameBenchmark();
};

void MatrixRefreshTest::nearestHalvesToEven_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("nearest");
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("3.5") << 3.5 << 4;
    QTest::newRow("-2.5") << -2.5 << -2;
    QTest::newRow("-3.5") << -3.5 << -4;
    QTest::newRow("1097.5") << 1097.5 << 1098;
    QTest::newRow("4252.5") << 4252.5 << 4252;
    QTest::newRow("1.4") << 1.4 << 1;
    QTest::newRow("1.6") << 1.6 << 2;
    QTest::newRow("-1.6") << -1.6 << -2;
    QTest::newRow("7") << 7.0 << 7;
}

void MatrixRefreshTest::nearestHalvesToEven() {
    QFETCH(double, x);
    QFETCH(int, nearest);
    QCOMPARE(NearestEven(x), nearest);
}

void MatrixRefreshTest::markerPlacementRules_data() {
    // Destination row 8 with H_tb 390: its line's Y1 is 4440. Source row 4's line has X1 1300,
    // source row 11's 2100, source row 0's 500.
    QTest::addColumn<int>("video");
    QTest::addColumn<int>("audio1");
    QTest::addColumn<int>("audio2");
    QTest::addColumn<int>("previousAudio1");
    QTest::addColumn<int>("previousAudio2");
    QTest::addColumn<bool>("wereShown"); // the markers' visibility after the previous frame
    QTest::addColumn<MarkerPlace>("videoPlace");
    QTest::addColumn<MarkerPlace>("audio1Place");
    QTest::addColumn<MarkerPlace>("audio2Place");
    // each marker centred on its crossing (halves to even: 1097.5 -> 1098, 4252.5 -> 4252)
    QTest::newRow("first frame: nothing shown before")
        << 4 << 4 << 11 << 4 << 11 << false << MarkerPlace{1098, 4252} << MarkerPlace{1225, 4365}
        << MarkerPlace{2025, 4365};
    // video and audio 1 share source 5: video moves left, audio 1 stands right of it
    QTest::newRow("video and audio 1 share")
        << 4 << 4 << 11 << 4 << 11 << true << MarkerPlace{1007, 4252} << MarkerPlace{1412, 4365}
        << MarkerPlace{2025, 4365};
    // all three share: audio 1 above, audio 2 below the row's line, both right of the video
    QTest::newRow("all three share") << 4 << 4 << 4 << 4 << 4 << true << MarkerPlace{1007, 4252}
                                     << MarkerPlace{1412, 4290} << MarkerPlace{1412, 4440};
    // the video rule looks at the previous frame's audio sources
    QTest::newRow("audio 1 left the video's source")
        << 4 << 11 << 0 << 4 << 0 << true << MarkerPlace{1007, 4252} << MarkerPlace{2025, 4365}
        << MarkerPlace{425, 4365};
    QTest::newRow("no source shared") << 0 << 11 << 4 << 11 << 4 << true << MarkerPlace{298, 4252}
                                      << MarkerPlace{2025, 4365} << MarkerPlace{1225, 4365};
}

void MatrixRefreshTest::markerPlacementRules() {
    QFETCH(int, video);
    QFETCH(int, audio1);
    QFETCH(int, audio2);
    QFETCH(int, previousAudio1);
    QFETCH(int, previousAudio2);
    QFETCH(bool, wereShown);
    QFETCH(MarkerPlace, videoPlace);
    QFETCH(MarkerPlace, audio1Place);
    QFETCH(MarkerPlace, audio2Place);

    CrosspointState state;
    state.VideoSource[8] = static_cast<std::uint8_t>(video);
    state.Audio1Source[8] = static_cast<std::uint8_t>(audio1);
    state.Audio2Source[8] = static_cast<std::uint8_t>(audio2);
    StatusRefresh refresh;
    refresh.connected = true;
    refresh.previousAudio1Source[8] = static_cast<std::uint8_t>(previousAudio1);
    refresh.previousAudio2Source[8] = static_cast<std::uint8_t>(previousAudio2);
    RowMarkers row;
    row.videoShown = row.audio1Shown = row.audio2Shown = wereShown;

    PlaceRowMarkers(row, 8, refresh, state, MarkerReferences{390}, true);
    QCOMPARE(row.video, videoPlace);
    QCOMPARE(row.audio1, audio1Place);
    QCOMPARE(row.audio2, audio2Place);
    QVERIFY(row.videoShown && row.audio1Shown && row.audio2Shown);
}

void MatrixRefreshTest::layerThreeOnItsOwnNumberIsNotShown() {
    CrosspointState state;
    state.Audio2Source[8] = 8; // a data port routed to itself carries nothing
    StatusRefresh refresh;
    refresh.connected = true;
    RowMarkers row;
    PlaceRowMarkers(row, 8, refresh, state, MarkerReferences{390}, true);
    QVERIFY(row.videoShown && row.audio1Shown);
    QVERIFY(!row.audio2Shown);
    // a row that is not on offer shows nothing
    PlaceRowMarkers(row, 8, refresh, state, MarkerReferences{390}, false);
    QVERIFY(!row.videoShown && !row.audio1Shown && !row.audio2Shown);
}

void MatrixRefreshTest::waitingStateHidesEverything() {
    WindowFixture f;
    f.start();
    // whatever the frames hold while waiting
    f.link.powerOn.fire();
    f.frame(RoutedFrame());
    QVERIFY(!f.link.link.connectedShown());
    QVERIFY(f.find(QStringLiteral("Please_Wait"))->isHidden());
    for (int i = 0; i < 64; ++i) {
        for (const char* kind :
             {"ImageVideo", "ImageAudio1", "ImageAudio2", "CommandDestinationUndo",
              "CommandDestinationLock", "CommandDestinationLockRed"})
            QVERIFY2(Marker(f, kind, i)->isHidden(), kind);
        QVERIFY(!f.find<MatrixTile>(QStringLiteral("LabelDestination_%1").arg(i))->routing().shown);
    }
    QVERIFY(ShownLines(f).isEmpty());
    for (const char* button : {"Enable_Video", "Enable_Audio1", "Enable_Audio2"}) {
        QVERIFY(!f.find(QLatin1String(button))->isEnabled());
        QVERIFY(f.find(QLatin1String(button))->isHidden());
    }
    for (const char* key : {"OpenFile", "SaveFileAs", "LockPanel"})
        QVERIFY(!f.find<QAction>(QLatin1String(key))->isEnabled());
    QVERIFY(f.find<QAction>(QStringLiteral("Properties"))->isEnabled());
    QVERIFY(f.find<QAction>(QStringLiteral("CP_define"))->isVisible());
}

void MatrixRefreshTest::connectedStateEnablesTheCommands() {
    WindowFixture f;
    f.start();
    f.connectTo();
    QVERIFY(!f.find(QStringLiteral("LabelPCEnable"))->isHidden());
    for (const char* button : {"Enable_Video", "Enable_Audio1", "Enable_Audio2"}) {
        QVERIFY(f.find(QLatin1String(button))->isEnabled());
        QVERIFY(!f.find(QLatin1String(button))->isHidden()); // offered while connected
    }
    for (const char* key : {"OpenFile", "SaveFileAs", "LockPanel"})
        QVERIFY(f.find<QAction>(QLatin1String(key))->isEnabled());
    QVERIFY(f.find<QAction>(QStringLiteral("CP_define"))->isVisible());
    QVERIFY(f.find(QStringLiteral("Please_Wait"))->isHidden());
    QCOMPARE(f.link.line.written.size(), 2); // both connected frames were answered
}

void MatrixRefreshTest::chosenDestinationShowsItsMarkersAndLines() {
    WindowFixture f;
    FormMainWindow& w = f.start();
    w.setSelectedDestination(8);
    f.connectTo(RoutedFrame());
    // the first connected frame places each marker on its own
    QCOMPARE(w.rowMarkers(8).video, (MarkerPlace{1098, 4252}));
    f.frame(RoutedFrame());
    const RowMarkers& row = w.rowMarkers(8);
    QCOMPARE(row.video, (MarkerPlace{1007, 4252}));
    QCOMPARE(row.audio1, (MarkerPlace{1412, 4365}));
    QCOMPARE(row.audio2, (MarkerPlace{2025, 4365}));
    QCOMPARE(Marker(f, "ImageVideo", 8)->pos(), PxPoint(row.video));
    QCOMPARE(Marker(f, "ImageAudio1", 8)->pos(), PxPoint(row.audio1));
    QCOMPARE(Marker(f, "ImageAudio2", 8)->pos(), PxPoint(row.audio2));
    for (const char* kind : {"ImageVideo", "ImageAudio1", "ImageAudio2"}) {
        QVERIFY(!Marker(f, kind, 8)->isHidden());
        QVERIFY(Marker(f, kind, 7)->isHidden());
        QVERIFY(Marker(f, kind, 0)->isHidden());
    }
    // the destination's row line and the lines of its sources
    QCOMPARE(ShownLines(f), (QList<int>{8, 64 + 4, 64 + 11}));

    // choosing another destination moves the view at once, without waiting for a frame
    w.setSelectedDestination(0);
    QVERIFY(Marker(f, "ImageVideo", 8)->isHidden());
    QVERIFY(!Marker(f, "ImageVideo", 0)->isHidden());
    QVERIFY(!Marker(f, "ImageAudio1", 0)->isHidden());
    QVERIFY(Marker(f, "ImageAudio2", 0)->isHidden()); // layer 3 on its own number
    QCOMPARE(w.rowMarkers(0).video, (MarkerPlace{500 - 405 + 112, 390 + 3700 + 350 - 188}));
    QCOMPARE(ShownLines(f), (QList<int>{0, 64}));
    w.setSelectedDestination(200); // none
    QVERIFY(ShownLines(f).isEmpty());
    QVERIFY(Marker(f, "ImageVideo", 0)->isHidden());
}

void MatrixRefreshTest::disabledLayersHideTheirMarkers() {
    WindowFixture f;
    FormMainWindow& w = f.start();
    w.setSelectedDestination(8);
    f.connectTo(RoutedFrame());
    f.find<QToolButton>(QStringLiteral("Enable_Audio1"))->click();
    f.find<QToolButton>(QStringLiteral("Enable_Audio2"))->click();
    f.frame(RoutedFrame());
    QVERIFY(!Marker(f, "ImageVideo", 8)->isHidden());
    QVERIFY(Marker(f, "ImageAudio1", 8)->isHidden());
    QVERIFY(Marker(f, "ImageAudio2", 8)->isHidden());
    QCOMPARE(ShownLines(f), (QList<int>{8, 64 + 4}));
}

void MatrixRefreshTest::markerTooltips_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("audio1");
    QTest::addColumn<QString>("audio2");
    QTest::newRow("standard") << "Standard"
                              << "Audio Ch1 from SRC  5 To Destination  9"
                              << "Audio Ch2 from SRC  12 To Destination  9";
    QTest::newRow("AV_and_RS422") << "AV_and_RS422"
                                  << "Audio from SRC  5 To Destination  9"
                                  << "Data from SRC  12 To Destination  9";
}

void MatrixRefreshTest::markerTooltips() {
    QFETCH(QString, mode);
    QFETCH(QString, audio1);
    QFETCH(QString, audio2);
    WindowFixture f;
    QVERIFY(f.settings->write("properties", "Router Mode", mode));
    f.start();
    f.connectTo(RoutedFrame());
    // every destination is labelled, not only the chosen one
    QCOMPARE(Marker(f, "ImageVideo", 8)->toolTip(),
             QStringLiteral("Video from SRC  5 To Destination  9"));
    QCOMPARE(Marker(f, "ImageAudio1", 8)->toolTip(), audio1);
    QCOMPARE(Marker(f, "ImageAudio2", 8)->toolTip(), audio2);
    QCOMPARE(Marker(f, "ImageVideo", 63)->toolTip(),
             QStringLiteral("Video from SRC  1 To Destination  64"));
}

void MatrixRefreshTest::lockButtonsStayOnlyWhileAToggleIsRequested() {
    WindowFixture f;
    f.start();
    f.connectTo();
    // a lock toggle requested for destination 4 (its red face shown), none for destination 5
    f.link.state.LockRequest[3] = true;
    f.find(QStringLiteral("CommandDestinationLockRed_3"))->show();
    f.find(QStringLiteral("CommandDestinationLock_4"))->show();
    f.find(QStringLiteral("CommandDestinationUndo_3"))->show();
    f.frame(ZeroStatusFrame());
    QVERIFY(!f.find(QStringLiteral("CommandDestinationLockRed_3"))->isHidden());
    QVERIFY(f.find(QStringLiteral("CommandDestinationLock_3"))->isHidden());
    QVERIFY(f.find(QStringLiteral("CommandDestinationLock_4"))->isHidden());
    QVERIFY(f.find(QStringLiteral("CommandDestinationUndo_3"))->isHidden());
}

void MatrixRefreshTest::tilesShowTheirRouting() {
    WindowFixture f;
    f.start();
    f.connectTo(RoutedFrame());
    auto routing = [&](int row) {
        return f.find<MatrixTile>(QStringLiteral("LabelDestination_%1").arg(row))->routing();
    };
    QVERIFY(routing(8).shown);
    QCOMPARE(routing(8).layer1Source, 4);
    QVERIFY(routing(8).otherLayersDiffer); // channel 2 from source 12
    QVERIFY(routing(8).locked);
    QVERIFY(routing(0).shown);
    QVERIFY(!routing(0).otherLayersDiffer); // layer 3 on its own number carries nothing
    QVERIFY(!routing(0).locked);
    QVERIFY(routing(5).otherLayersDiffer); // channel 2 from source 8
    QVERIFY(!routing(6).otherLayersDiffer);
    // the captions stay the names
    QCOMPARE(f.find<QLabel>(QStringLiteral("LabelDestination_8"))->text(),
             QStringLiteral("Destination  9"));
    QVERIFY(!f.find<MatrixTile>(QStringLiteral("LabelSource_4"))->routing().shown);
}

void MatrixRefreshTest::watchdogReturnsToTheWaitingView() {
    WindowFixture f;
    FormMainWindow& w = f.start();
    w.setSelectedDestination(8);
    f.connectTo(RoutedFrame());
    QVERIFY(!Marker(f, "ImageVideo", 8)->isHidden());
    f.silence();
    QVERIFY(f.find(QStringLiteral("LabelPCEnable"))->isHidden());
    QVERIFY(Marker(f, "ImageVideo", 8)->isHidden());
    QVERIFY(ShownLines(f).isEmpty());
    QVERIFY(!f.find<MatrixTile>(QStringLiteral("LabelDestination_8"))->routing().shown);
    QVERIFY(f.find(QStringLiteral("Enable_Video"))->isHidden());
    QVERIFY(!f.find<QAction>(QStringLiteral("OpenFile"))->isEnabled());
    // choosing while waiting shows nothing
    w.setSelectedDestination(3);
    QVERIFY(Marker(f, "ImageVideo", 3)->isHidden());
}

void MatrixRefreshTest::pointerChoosesTheDestination() {
    WindowFixture f;
    FormMainWindow& w = f.start();
    QCOMPARE(w.selectedDestination(), 0);
    QCOMPARE(w.selectedSource(), 0);
    f.connectTo(RoutedFrame());
    // a pointer move over destination tile 9, as the tile reports it
    auto* tile = f.find<QWidget>(QStringLiteral("LabelDestination_8"));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 12), tile->mapToGlobal(QPointF(10, 12)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tile, &move);
    QCOMPARE(w.selectedDestination(), 8);
    QVERIFY(!Marker(f, "ImageVideo", 8)->isHidden());
    // positions in window twips: over source tiles and gaps nothing changes
    w.TrackPointer(200, 600);
    QCOMPARE(w.selectedDestination(), 8);
    const TwipsRect d40 = DestinationTileRect(40, w.toolbarHeight());
    w.TrackPointer(d40.left + 10, Bottom(d40) - 1);
    QCOMPARE(w.selectedDestination(), 40);
    w.TrackPointer(d40.right() + 20, d40.top + 5); // the gap between two tiles
    QCOMPARE(w.selectedDestination(), 40);
}

void MatrixRefreshTest::markersLetThePointerThroughButKeepTheirTooltips() {
    WindowFixture f;
    FormMainWindow& w = f.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setSelectedDestination(8);
    f.connectTo(RoutedFrame());
    f.frame(RoutedFrame());
    QWidget* marker = Marker(f, "ImageVideo", 8);
    QVERIFY(marker->testAttribute(Qt::WA_TransparentForMouseEvents));
    // what lies under the marker's centre receives the pointer
    const QPoint centre = marker->geometry().center();
    QWidget* below = marker->parentWidget()->childAt(centre);
    QVERIFY(below && below != marker);
    const QPoint local = below->mapFrom(marker->parentWidget(), centre);
    QHelpEvent help(QEvent::ToolTip, local, below->mapToGlobal(local));
    QApplication::sendEvent(below, &help);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Video from SRC  5 To Destination  9"));
    QToolTip::hideText();
    // a click over a marker is a click on what lies below: on a tile it is the tile's click,
    // whose offer waits for a double-click that may follow
    QSignalSpy offered(&w, &FormMainWindow::backgroundClicked);
    QSignalSpy tileClicked(&w, &FormMainWindow::destinationTileClicked);
    QVERIFY(qobject_cast<MatrixTile*>(below));
    QTest::mouseClick(below, Qt::LeftButton, Qt::NoModifier, local);
    QCOMPARE(offered.size(), 0);
    QCOMPARE(tileClicked.size(), 1);
    QCOMPARE(tileClicked[0][0].toInt(), qobject_cast<MatrixTile*>(below)->row());
    // away from the markers a tile's click is the tile's as well
    auto* tile = f.find(QStringLiteral("LabelDestination_40"));
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(tileClicked.size(), 2);
    QCOMPARE(tileClicked[1][0].toInt(), 40);
    QCOMPARE(offered.size(), 0);
}

void MatrixRefreshTest::followsTheRouterWhileConnected() {
    WindowFixture f;
    FormMainWindow& w = f.start();
    w.setSelectedDestination(8);
    f.connectTo(RoutedFrame());
    RowBytes video{}, audio1{}, audio2{};
    video[8] = 20;
    audio1[8] = 20;
    audio2[8] = 20;
    f.frame(StatusFrameOf(video, audio1, audio2));
    QCOMPARE(f.find<MatrixTile>(QStringLiteral("LabelDestination_8"))->routing().layer1Source, 20);
    QVERIFY(!f.find<MatrixTile>(QStringLiteral("LabelDestination_8"))->routing().locked);
    QCOMPARE(ShownLines(f), (QList<int>{8, 64 + 20}));
    QCOMPARE(Marker(f, "ImageVideo", 8)->toolTip(),
             QStringLiteral("Video from SRC  21 To Destination  9"));
}

void MatrixRefreshTest::connectedFrameBenchmark() {
    // One receive event of the connected state with the window open: framing, decoding, the
    // answer and the refresh, on frames that keep changing the chosen destination's sources.
    WindowFixture f;
    FormMainWindow& w = f.start();
    w.setSelectedDestination(8);
    f.connectTo(RoutedFrame());
    RowBytes video{}, audio1{}, audio2{};
    int n = 0;
    QBENCHMARK {
        for (std::size_t i = 0; i < 64; ++i) {
            video[i] = static_cast<std::uint8_t>((i + static_cast<std::size_t>(n)) % 64);
            audio1[i] = static_cast<std::uint8_t>((i * 3 + static_cast<std::size_t>(n)) % 64);
            audio2[i] = static_cast<std::uint8_t>((i * 7 + static_cast<std::size_t>(n)) % 64);
        }
        ++n;
        f.frame(StatusFrameOf(video, audio1, audio2));
    }
    QVERIFY(f.link.link.isConnected());
}

QTEST_MAIN(MatrixRefreshTest)
#include "tst_matrix_refresh.moc"
