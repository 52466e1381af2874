// The main window's load: its elements and their names, the tile grid, the window's size and
// place, the names read from the settings, the port set-up and the exit routine.

#include "WindowFixture.h"
#include "matrix/DestinationButtons.h"
#include "matrix/MatrixGeometry.h"
#include "names/Names.h"
#include "settings/WebSite.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>

using namespace rove;
using namespace rove::test;

// Every slot except tileGrid and the _data functions builds its own WindowFixture on the stack, so
// the window, its settings and its port live only for that one slot.
class MainWindowLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void everyDesignedElementCarriesItsName();
    void menusHaveTheirDesignedCaptions();
    void toolbarHasItsNineButtons();
    void tileGrid_data();
    void tileGrid();
    void tilesInTheWindow();
    void windowSizeAndSingleElements();
    void linesRunThroughTheTiles();
    void resizingMovesNothing();
    void namesComeFromTheSettings();
    void loadOpensTheConfiguredPortAndWaits();
    void portThatCannotBeOpenedIsReported();
    void portToggleFromTheMenu();
    void exitClosesThePortFirst_data();
    void exitClosesThePortFirst();
};

void MainWindowLayoutTest::everyDesignedElementCarriesItsName() {
    WindowFixture f;
    FormMainWindow& w = f.start();
    QCOMPARE(w.objectName(), QStringLiteral("FormMainWindow"));
    for (const char* name :
         {"LabelSource", "LabelDestination", "CommandDestinationLock", "CommandDestinationLockRed",
          "CommandDestinationUndo", "ImageVideo", "ImageAudio1", "ImageAudio2"}) {
        // Indices 0 and 63 are the two ends of each row of tiles, and 31 and 32 sit on either side
        // of the gap between tile columns 7 and 8.
        for (int i : {0, 1, 31, 32, 63}) {
            const QString element = QLatin1String(name) + QLatin1Char('_') + QString::number(i);
            QVERIFY2(f.find(element), qPrintable(element));
        }
    }
    // Lines are numbered 0 to 127, one per tile. The missing My_Line_128 and LabelSource_64 below
    // show that each kind stops at 64 tiles.
    for (int k : {0, 63, 64, 127})
        QVERIFY(f.find(QStringLiteral("My_Line_%1").arg(k)));
    QVERIFY(!f.find(QStringLiteral("My_Line_128")));
    QVERIFY(!f.find(QStringLiteral("LabelSource_64")));
    // These elements exist once in the window, not once per tile, so they carry no index suffix.
    for (const char* name : {"dummy_toolbar", "LabelPCEnable", "DororIrivIzodoVada", "Please_Wait",
                             "Enable_Video", "Enable_Audio1", "Enable_Audio2"})
        QVERIFY2(f.find(QLatin1String(name)), name);
    QVERIFY(f.find<QToolBar>(QStringLiteral("tbrToolBar")));
    QCOMPARE(f.find<QLabel>(QStringLiteral("LabelPCEnable"))->text(), QStringLiteral("Connected"));
    QCOMPARE(f.find(QStringLiteral("Please_Wait"))->toolTip(),
             QStringLiteral("Making Connection to Vodev"));
    QCOMPARE(f.find(QStringLiteral("CommandDestinationUndo_7"))->toolTip(),
             QStringLiteral("Undo "));
    QCOMPARE(f.find<QLabel>(QStringLiteral("DororIrivIzodoVada"))->text(),
             QLatin1String(kDefaultWebSite));
}

void MainWindowLayoutTest::menusHaveTheirDesignedCaptions() {
    WindowFixture f;
    f.start();
    QCOMPARE(f.find<QMenu>(QStringLiteral("mnuFile"))->title(), QStringLiteral("&File"));
    QCOMPARE(f.find<QMenu>(QStringLiteral("mnuOptions"))->title(), QStringLiteral("&Options"));
    // The ampersand in each caption marks the mnemonic letter and is part of the expected text.
    const QList<QPair<QString, QString>> entries{{"mnuOpenFile", "&Open File"},
                                                 {"mnuSaveFileAs", "Sav&e File As"},
                                                 {"mnuFileExit", "E&xit"},
                                                 {"mnuOpen", "Port &Open"},
                                                 {"mnuProperties", "Properties..."}};
    for (const auto& [name, caption] : entries) {
        QAction* action = f.find<QAction>(name);
        QVERIFY2(action, qPrintable(name));
        QCOMPARE(action->text(), caption);
    }
    QVERIFY(f.find<QAction>(QStringLiteral("Bar2"))->isSeparator());
    QVERIFY(f.find<QAction>(QStringLiteral("MBar1"))->isSeparator());
    // The File menu holds four actions, counting any separator among them. Exit must be the fourth
    // and last.
    const QList<QAction*> file = f.find<QMenu>(QStringLiteral("mnuFile"))->actions();
    QCOMPARE(file.size(), 4);
    QCOMPARE(file[3]->objectName(), QStringLiteral("mnuFileExit"));
    QVERIFY(f.find<QAction>(QStringLiteral("mnuOpen"))->isCheckable());
}

void MainWindowLayoutTest::toolbarHasItsNineButtons() {
    WindowFixture f;
    FormMainWindow& w = f.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* toolbar = f.find<QToolBar>(QStringLiteral("tbrToolBar"));
    const QList<QAction*> actions = toolbar->actions();
    QCOMPARE(actions.size(), 9);
    // An empty key marks a separator. The nine actions therefore have separators at positions 0,
    // 3, 5 and 7, and buttons at 1, 2, 4, 6 and 8.
    const QStringList keys{"", "OpenFile",  "SaveFileAs", "",         "Properties",
                           "", "LockPanel", "",           "CP_define"};
    const QStringList tips{
        "", "Open File...",        "Save File As..", "", "Properties...", "", "Lock panel",
        "", "Change Control Panel"};
    for (int i = 0; i < 9; ++i) {
        QCOMPARE(actions[i]->isSeparator(), keys[i].isEmpty());
        if (keys[i].isEmpty())
            continue;
        QCOMPARE(actions[i]->objectName(), keys[i]);
        QCOMPARE(actions[i]->toolTip(), tips[i]);
        QVERIFY(!actions[i]->icon().isNull());
        // every button fits into the designed width: none is pushed into an overflow menu
        QWidget* button = toolbar->widgetForAction(actions[i]);
        QVERIFY(button && button->isVisible());
        // The button's right() is its last pixel column, so it must be less than the toolbar width
        // for the whole button to show.
        QVERIFY2(button->geometry().right() < toolbar->width(), qPrintable(keys[i]));
    }
    // The button text is pinned apart from its tooltip, capitals included.
    QCOMPARE(actions[8]->text(), QStringLiteral("CHange Control Panel"));
}

// Tiles run in columns of four, 800 twips apart both ways. For example, row 41 is column 41 / 4 =
// 10 and place 41 % 4 = 1. Column 10 lies past the gap, so left = 6850 + 2 * 800 = 8450. The top
// is 200 + 800 = 1000 for the source and 3700 + 800 = 4500 for the destination. Row 32 starts at
// 6850 rather than 150 + 8 * 800 = 6550, which is the 300-twip gap.
void MainWindowLayoutTest::tileGrid_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("sourceTop");      // below H_tb
    QTest::addColumn<int>("destinationTop"); // below H_tb
    QTest::newRow("source 1, top left") << 0 << 150 << 200 << 3700;
    QTest::newRow("source 4, under it") << 3 << 150 << 2600 << 6100;
    QTest::newRow("source 5, second column") << 4 << 950 << 200 << 3700;
    QTest::newRow("source 32, column 7") << 31 << 5750 << 2600 << 6100;
    QTest::newRow("source 33, after the gap") << 32 << 6850 << 200 << 3700;
    QTest::newRow("source 42") << 41 << 8450 << 1000 << 4500;
    QTest::newRow("source 64, bottom right") << 63 << 12450 << 2600 << 6100;
}

void MainWindowLayoutTest::tileGrid() {
    QFETCH(int, row);
    QFETCH(int, left);
    QFETCH(int, sourceTop);
    QFETCH(int, destinationTop);
    // The toolbar height only shifts each top by hTb and leaves the lefts alone. Trying 0 and two
    // real heights shows the offset is added as it stands.
    for (int hTb : {0, 390, 420}) {
        const TwipsRect source = SourceTileRect(row, hTb);
        const TwipsRect destination = DestinationTileRect(row, hTb);
        QCOMPARE(source.left, left);
        QCOMPARE(source.top, hTb + sourceTop);
        QCOMPARE(destination.left, left);
        QCOMPARE(destination.top, hTb + destinationTop);
        QCOMPARE(source.width, 700);
        QCOMPARE(source.height, 700);
        QCOMPARE(destination.width, 700);
        QCOMPARE(destination.height, 700);
    }
}

void MainWindowLayoutTest::tilesInTheWindow() {
    WindowFixture f;
    FormMainWindow& w = f.start();
    // Tile rectangles are worked out in twips and then passed through Px. The widget geometry must
    // match that result to the pixel.
    const int hTb = w.toolbarHeight();
    QCOMPARE(hTb, kToolbarStripHeight);
    for (int i = 0; i < 64; ++i) {
        auto* source = f.find<QLabel>(QStringLiteral("LabelSource_%1").arg(i));
        auto* destination = f.find<QLabel>(QStringLiteral("LabelDestination_%1").arg(i));
        const TwipsRect s = SourceTileRect(i, hTb);
        const TwipsRect d = DestinationTileRect(i, hTb);
        QCOMPARE(source->geometry(), QRect(Px(s.left), Px(s.top), Px(700), Px(700)));
        QCOMPARE(destination->geometry(), QRect(Px(d.left), Px(d.top), Px(700), Px(700)));
        // A source and the destination with the same index share their left edge, since tileGrid
        // gives both the same left.
        QCOMPARE(destination->x(), source->x()); // destination n sits below source n
        QVERIFY(!source->isHidden());
        QVERIFY(!destination->isHidden());
        QCOMPARE(source->alignment(), Qt::AlignCenter);
    }
}

void MainWindowLayoutTest::windowSizeAndSingleElements() {
    WindowFixture f;
    FormMainWindow& w = f.start();
    const int hTb = w.toolbarHeight();
    // The width is the last tile's right edge, 12450 + 700 = 13150, plus a 300-twip margin.
    QCOMPARE(WindowWidth(hTb), 13450);
    QCOMPARE(WindowHeight(hTb), 2 * hTb + 7100);
    QCOMPARE(w.width(), Px(13450));
    // taller by the status line at the bottom edge; offscreen no frame takes its part
    QCOMPARE(w.height(), Px(2 * hTb + 7100 + kStatusLineHeight));
    QCOMPARE(w.windowState(), Qt::WindowNoState);

    // centred on the screen
    const QRect area = w.screen()->availableGeometry();
    // A tolerance of one pixel covers the rounding in halving odd widths and heights.
    QVERIFY(qAbs(w.x() + w.width() / 2 - area.center().x()) <= 1);
    QVERIFY(qAbs(w.y() + w.height() / 2 - area.center().y()) <= 1);

    auto* indicator = f.find(QStringLiteral("LabelPCEnable"));
    QCOMPARE(indicator->y(), Px(50));
    QVERIFY(qAbs(indicator->x() + indicator->width() / 2 - Px(13450 / 2)) <= 1);
    QVERIFY(indicator->isHidden());

    auto* toolbar = f.find(QStringLiteral("tbrToolBar"));
    // The real toolbar is only 2295 twips wide and as tall as hTb. The dummy_toolbar behind it
    // spans the full window width at a fixed 390 twips.
    QCOMPARE(toolbar->geometry(), QRect(0, 0, Px(2295), Px(hTb)));
    QCOMPARE(f.find(QStringLiteral("dummy_toolbar"))->geometry(), QRect(0, 0, Px(13450), Px(390)));

    auto* link = f.find(QStringLiteral("DororIrivIzodoVada"));
    QCOMPARE(link->y(), Px(50));
    // The web-site label is right-aligned, ending 300 twips short of the window's right edge, the
    // same margin as on the left of the tile grid.
    QVERIFY(qAbs(link->x() + link->width() - Px(13450 - 300)) <= 1);

    auto* wait = f.find(QStringLiteral("Please_Wait"));
    QCOMPARE(wait->size(), QSize(Px(4560), Px(2310)));
    QVERIFY(qAbs(wait->x() + wait->width() / 2 - Px(13450 / 2)) <= 1);
    // Please_Wait is centred on the designed client height 2 * hTb + 7100, not on the taller
    // window.
    QVERIFY(qAbs(wait->y() + wait->height() / 2 - Px((2 * hTb + 7100) / 2)) <= 1);
    QVERIFY(wait->isHidden());

    QCOMPARE(f.find(QStringLiteral("ImageVideo_5"))->size(), QSize(Px(405), Px(375)));
    QCOMPARE(f.find(QStringLiteral("ImageAudio1_5"))->size(), QSize(Px(300), Px(150)));
    QCOMPARE(f.find(QStringLiteral("ImageAudio2_5"))->size(), QSize(Px(300), Px(150)));
    // the lock and undo buttons fill the height of the tile's bottom strip
    QCOMPARE(f.find(QStringLiteral("CommandDestinationLock_5"))->size(),
             QSize(kStripButtonPixels, kStripHeightPixels));
    QCOMPARE(f.find(QStringLiteral("Enable_Video"))->size(), QSize(Px(375), Px(375)));
}

void MainWindowLayoutTest::linesRunThroughTheTiles() {
    WindowFixture f;
    FormMainWindow& w = f.start();
    const int hTb = w.toolbarHeight();
    // source line s: vertical through the tile's centre down to the bottom of the destinations
    for (int s : {0, 31, 32, 63}) {
        const TwipsRect tile = SourceTileRect(s, hTb);
        const TwipsLine line = SourceLine(s, hTb);
        QCOMPARE(line.x1, tile.left + 350);
        QCOMPARE(line.x2, line.x1);
        QCOMPARE(line.y1, Bottom(tile));
        // hTb + 6100 is the top of the fourth destination row. Adding 700 puts the line's end at
        // the bottom of the whole destination band.
        QCOMPARE(line.y2, hTb + 6100 + 700);
    }
    // destination line d: horizontal through the tile's centre across the destination band
    for (int d : {0, 5, 63}) {
        const TwipsLine line = DestinationLine(d, hTb);
        QCOMPARE(line.y1, DestinationTileRect(d, hTb).top + 350);
        QCOMPARE(line.y2, line.y1);
        QCOMPARE(line.x1, 150);
        // 150 is the first column's left edge and 12450 + 700 the last column's right edge, so the
        // line crosses all sixteen columns.
        QCOMPARE(line.x2, 12450 + 700);
    }
    // Source lines follow the 64 destination lines in numbering, so source 6 is My_Line_70. It
    // stays hidden until a choice shows it.
    auto* line = w.findChild<QWidget*>(QStringLiteral("My_Line_70"));
    QCOMPARE(line->geometry().center().x(), Px(SourceLine(6, hTb).x1));
    QVERIFY(line->isHidden());
}

void MainWindowLayoutTest::resizingMovesNothing() {
    WindowFixture f;
    FormMainWindow& w = f.start();
    w.show();
    QList<QRect> before;
    const QStringList names{"LabelSource_0",      "LabelDestination_63", "LabelPCEnable",
                            "DororIrivIzodoVada", "tbrToolBar",          "dummy_toolbar"};
    for (const QString& name : names)
        before.append(f.find(name)->geometry());
    // Growing and then shrinking by twice as much ends smaller than the start. This covers both
    // directions, and no element's geometry may change in either.
    w.resize(w.width() + 200, w.height() + 150);
    w.resize(w.width() - 400, w.height() - 300);
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(f.find(names[i])->geometry(), before[i]);
}

void MainWindowLayoutTest::namesComeFromTheSettings() {
    WindowFixture f;
    // key names are not case-sensitive; "Src 2 Name" (one blank) is another key
    QVERIFY(f.settings->write("properties", "src  4 name", "Camera 5"));
    QVERIFY(f.settings->write("Properties", "Dest  63 Name", "Monitor wall"));
    QVERIFY(f.settings->write("Properties", "Src 2 Name", "not mine"));
    f.start();
    auto caption = [&](const QString& name) { return f.find<QLabel>(name)->text(); };
    QCOMPARE(caption("LabelSource_0"), QStringLiteral("SRC  1"));
    QCOMPARE(caption("LabelSource_2"), QStringLiteral("SRC  3"));
    QCOMPARE(caption("LabelSource_4"), QStringLiteral("Camera 5"));
    QCOMPARE(caption("LabelSource_63"), QStringLiteral("SRC  64"));
    QCOMPARE(caption("LabelDestination_0"), QStringLiteral("Destination  1"));
    QCOMPARE(caption("LabelDestination_63"), QStringLiteral("Monitor wall"));
    QCOMPARE(f.window->sourceName(4), QStringLiteral("Camera 5"));
    QCOMPARE(f.window->destinationName(0), QStringLiteral("Destination  1"));

    // Label tooltips prefix the caption with its one-based number. The lock tooltips reuse the
    // caption after "Lock" or "UnLock".
    QCOMPARE(f.find(QStringLiteral("LabelSource_0"))->toolTip(), QStringLiteral("[#1] SRC  1"));
    QCOMPARE(f.find(QStringLiteral("LabelSource_4"))->toolTip(), QStringLiteral("[#5] Camera 5"));
    QCOMPARE(f.find(QStringLiteral("LabelDestination_63"))->toolTip(),
             QStringLiteral("[#64] Monitor wall"));
    QCOMPARE(f.find(QStringLiteral("CommandDestinationLock_63"))->toolTip(),
             QStringLiteral("Lock Monitor wall"));
    QCOMPARE(f.find(QStringLiteral("CommandDestinationLockRed_0"))->toolTip(),
             QStringLiteral("UnLock Destination  1"));
}

void MainWindowLayoutTest::loadOpensTheConfiguredPortAndWaits() {
    WindowFixture f;
    // CommPort 3 selects the key Com3 in the Ports section, which gives the device path that is
    // opened.
    QVERIFY(f.settings->write("Ports", "Com3", "/dev/pts/42"));
    QVERIFY(f.settings->write("Properties", "CommPort", "3"));
    FormMainWindow& w = f.start();
    QVERIFY(f.link.line.isOpen());
    QCOMPARE(f.link.line.device(), QStringLiteral("/dev/pts/42"));
    QCOMPARE(f.link.link.portNumber(), 3);
    QVERIFY(f.find<QAction>(QStringLiteral("mnuOpen"))->isChecked());
    // Both timers already run once the load finishes, before any frame arrives, and no frame has
    // yet counted as stable.
    QVERIFY(f.link.powerOn.isRunning()); // the settle period runs from the load on
    QVERIFY(f.link.system.isRunning());
    QCOMPARE(f.link.state.StableFrameCount, 0);
    QVERIFY(!f.link.link.connectedShown());
    QVERIFY(f.messages.warnings.isEmpty());
    // the dummy frame: every source 0, no lock
    QCOMPARE(f.link.state.VideoSource, RowBytes{});
    QCOMPARE(f.link.state.DestinationLocked, RowFlags{});
    QVERIFY(w.selectionLinesPlain());
    QCOMPARE(f.link.state.SourceCount, 64);
    QVERIFY(f.link.state.VideoEnabled && f.link.state.Audio1Enabled && f.link.state.Audio2Enabled);
}

void MainWindowLayoutTest::portThatCannotBeOpenedIsReported() {
    WindowFixture f;
    // No port settings are written here, so the port tried and reported is /dev/ttyS0. The failure
    // produces exactly one warning and leaves Port Open unchecked.
    f.link.line.refuseOpen = true;
    f.start();
    QCOMPARE(f.messages.warnings.size(), 1);
    QVERIFY(f.messages.warnings[0].contains(QStringLiteral("/dev/ttyS0")));
    QVERIFY(!f.find<QAction>(QStringLiteral("mnuOpen"))->isChecked());
    // the rest of the load ran
    QCOMPARE(f.find<QLabel>(QStringLiteral("LabelSource_63"))->text(), QStringLiteral("SRC  64"));
    QCOMPARE(f.window->width(), Px(13450));
}

void MainWindowLayoutTest::portToggleFromTheMenu() {
    WindowFixture f;
    f.start();
    auto* open = f.find<QAction>(QStringLiteral("mnuOpen"));
    // The port opened during the load is closed by the first trigger and opened again by the
    // second. The check mark follows the port's state each time.
    open->trigger();
    QVERIFY(!f.link.line.isOpen());
    QVERIFY(!open->isChecked());
    open->trigger();
    QVERIFY(f.link.line.isOpen());
    QVERIFY(open->isChecked());
}

void MainWindowLayoutTest::exitClosesThePortFirst_data() {
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("E&xit") << true;
    QTest::newRow("close box") << false;
}

void MainWindowLayoutTest::exitClosesThePortFirst() {
    QFETCH(bool, fromMenu);
    WindowFixture f;
    FormMainWindow& w = f.start();
    w.show();
    QSignalSpy exited(&w, &FormMainWindow::exited);
    bool portClosedWhenExited = false;
    // The lambda reads the port's state at the moment exited is emitted. A true result therefore
    // means the port was closed before the signal, not afterwards.
    connect(&w, &FormMainWindow::exited, this,
            [&] { portClosedWhenExited = !f.link.line.isOpen(); });
    if (fromMenu)
        f.find<QAction>(QStringLiteral("mnuFileExit"))->trigger();
    else
        w.close();
    QCOMPARE(exited.size(), 1);
    QVERIFY(portClosedWhenExited);
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(MainWindowLayoutTest)
#include "tst_main_window_layout.moc"
