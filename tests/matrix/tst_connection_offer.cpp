// Making connections from the main window: the chosen pair, the connection offer and its guards,
// the "Make Connection" dialog (labels, place, OK, Cancel, Esc, F1, the lock check when it becomes
// active) and what OK writes into the request tables.

#include "RoutingFixture.h"
#include "matrix/MatrixGeometry.h"
#include "names/ui/NameDialog.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace rove;
using namespace rove::test;

namespace {

using Entries = QList<QPair<int, int>>; // destination, value

// Every destination on source 1, destination `locked` locked when it is a row.
QByteArray FrameWithLock(int locked) {
    RowFlags flags{};
    // A negative row leaves every flag clear, so FrameWithLock(-1) is a status frame with no
    // destination locked; any other value is used unchecked as an index into the flags.
    if (locked >= 0)
        flags[static_cast<std::size_t>(locked)] = true;
    return StatusFrameOf({}, {}, {}, flags);
}

// Reads one byte of the last command frame the window's link sent. The const_cast lets this take a
// const window while still calling link(). The cast to std::uint8_t keeps bytes above 127
// positive, so they compare against 197 or 128.
std::uint8_t CommandAt(const FormMainWindow& w, int position) {
    return static_cast<std::uint8_t>(
        const_cast<FormMainWindow&>(w).link().lastCommandFrame()[position]);
}

} // namespace

// Each slot builds its own RoutingFixture, so no choice, dialog or request carries from one test
// into the next.
class ConnectionOfferTest : public QObject {
    Q_OBJECT
private slots:
    void clickChoosesTheSourcePointerTheDestination();
    void offerNeedsConnectionPairAndUnlockedDestination_data();
    void offerNeedsConnectionPairAndUnlockedDestination();
    void clicksThatOffer();
    void doubleClickOnADestinationRenamesInstead();
    void dialogNamesThePairAndTakesTheWindowsInput();
    void okRequestsEveryEnabledLayer_data();
    void okRequestsEveryEnabledLayer();
    void okInTheAvRs422Mode_data();
    void okInTheAvRs422Mode();
    void cancelEscAndCloseBoxChangeNothing_data();
    void cancelEscAndCloseBoxChangeNothing();
    void destinationLockedWhileOpen();
    void f1AsksForTheManual();
    void placement_data();
    void placement();
    void dialogStandsAtItsPlace();
};

// Clicks choose sources. Pointer movement chooses destinations only; passing over other source
// tiles leaves the clicked source chosen.
void ConnectionOfferTest::clickChoosesTheSourcePointerTheDestination() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected();
    QWidget* mark = f.find(QStringLiteral("SelectedSourceMark"));
    QVERIFY(mark && !mark->isHidden());
    // Right after start the first source, row 0, is chosen and framed.
    QVERIFY(mark->geometry().contains(f.sourceTile(0)->geometry()));

    QTest::mouseClick(f.sourceTile(4), Qt::LeftButton);
    QCOMPARE(w.selectedSource(), 4);
    QVERIFY(mark->geometry().contains(f.sourceTile(4)->geometry()));
    // The frame must let clicks through to the tiles beneath it, or a second click on a framed
    // source would never reach the tile.
    QVERIFY(!mark->testAttribute(Qt::WA_MouseNoMask) &&
            mark->testAttribute(Qt::WA_TransparentForMouseEvents));

    // the pointer on its way over other source tiles and over destinations keeps the source
    const TwipsRect source9 = SourceTileRect(8, w.toolbarHeight());
    w.TrackPointer(source9.left + 100, source9.top + 100);
    QCOMPARE(w.selectedSource(), 4);
    const QPointF over12 = f.Centre(11);
    w.TrackPointer(over12.x(), over12.y());
    QCOMPARE(w.selectedDestination(), 11);
    QCOMPARE(w.selectedSource(), 4);
    // The destination chosen by the pointer shows its lock button on its tile.
    QVERIFY(!f.element("CommandDestinationLock", 11)->isHidden());

    QTest::mouseClick(f.sourceTile(20), Qt::LeftButton);
    QCOMPARE(w.selectedSource(), 20);
    QCOMPARE(w.selectedDestination(), 11);
    QVERIFY(mark->geometry().contains(f.sourceTile(20)->geometry()));
}

// Rows use 0-based indexes. Source 64 and destination 200 lie past the last row and so stand for
// no choice; locked -1 means no destination is locked.
void ConnectionOfferTest::offerNeedsConnectionPairAndUnlockedDestination_data() {
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("destination");
    QTest::addColumn<int>("locked");
    QTest::addColumn<bool>("offered");
    QTest::newRow("connected, pair chosen") << true << 5 << 9 << -1 << true;
    QTest::newRow("another destination locked") << true << 5 << 9 << 3 << true;
    QTest::newRow("not connected") << false << 5 << 9 << -1 << false;
    QTest::newRow("no source") << true << 64 << 9 << -1 << false;
    QTest::newRow("no destination") << true << 5 << 200 << -1 << false;
    QTest::newRow("destination locked") << true << 5 << 9 << 9 << false;
}

void ConnectionOfferTest::offerNeedsConnectionPairAndUnlockedDestination() {
    QFETCH(bool, connected);
    QFETCH(int, source);
    QFETCH(int, destination);
    QFETCH(int, locked);
    QFETCH(bool, offered);
    RoutingFixture f;
    // The unconnected case uses start() without a frame, so the router has never answered.
    FormMainWindow& w = connected ? f.startConnected(FrameWithLock(locked)) : f.start();
    w.setSelectedSource(source);
    w.setSelectedDestination(destination);
    // Snapshot taken before offering, to show that offering alone, even when refused, writes no
    // request.
    const CrosspointState before = f.link.state;

    w.OfferConnection();

    QCOMPARE(w.linkDialog() != nullptr, offered);
    // While the dialog is open, the main window is disabled. It is enabled again only when no
    // dialog was made.
    QCOMPARE(w.isEnabled(), !offered);
    QCOMPARE(f.link.state.VideoRequest, before.VideoRequest);
    QCOMPARE(f.link.state.VideoPending, before.VideoPending);
}

void ConnectionOfferTest::clicksThatOffer() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected();
    f.choose(5, 9);
    // a click on the window's background offers at once
    QWidget* canvas = f.find(QStringLiteral("MatrixCanvas"));
    // A point 3 pixels in from the canvas's bottom-left corner is expected to lie on no tile, so
    // it counts as background.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(3, canvas->height() - 3));
    QVERIFY(w.linkDialog());
    QTest::mouseClick(f.dialogButton("Command2"), Qt::LeftButton);
    QVERIFY(!w.linkDialog());

    // a click on a destination tile offers that destination once no double-click follows,
    // even when the pointer has moved on meanwhile
    QTest::mouseClick(f.destinationTile(30), Qt::LeftButton);
    const QPointF away = f.Centre(31);
    w.TrackPointer(away.x(), away.y());
    QTRY_VERIFY(w.linkDialog());
    QCOMPARE(w.selectedDestination(), 30);
    // The open dialog has requested nothing yet; only OK writes the request.
    QCOMPARE(f.link.state.VideoRequest[30], 0);
    QTest::mouseClick(f.dialogButton("Command1"), Qt::LeftButton);
    // OK writes the chosen source's row, 5, as the request of destination 30.
    QCOMPARE(int(f.link.state.VideoRequest[30]), 5);
    QVERIFY(w.isEnabled());
}

void ConnectionOfferTest::doubleClickOnADestinationRenamesInstead() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected();
    f.choose(5, 9);
    auto* pendingOffer = f.find<QTimer>(QStringLiteral("OfferDelay"));
    QVERIFY(pendingOffer);
    // a double-click: the first click, then the second one arriving as the double-click
    QTest::mouseClick(f.destinationTile(9), Qt::LeftButton);
    // After the single click, the delayed offer is pending on the OfferDelay timer.
    QVERIFY(pendingOffer->isActive());
    QTest::mouseDClick(f.destinationTile(9), Qt::LeftButton);
    QVERIFY(w.nameDialog());
    // Name indexes put the 64 sources first, so destination row 9 is edited as index 73.
    QCOMPARE(w.nameDialog()->nameEditIndex(), 64 + 9);
    QVERIFY(!pendingOffer->isActive()); // the click's offer was withdrawn
    QVERIFY(!w.linkDialog());
    w.nameDialog()->reject();
    QVERIFY(w.isEnabled());

    // and on a source tile: chosen, then renamed
    QTest::mouseClick(f.sourceTile(7), Qt::LeftButton);
    QTest::mouseDClick(f.sourceTile(7), Qt::LeftButton);
    QCOMPARE(w.selectedSource(), 7);
    QVERIFY(w.nameDialog());
    QCOMPARE(w.nameDialog()->nameEditIndex(), 7);
    w.nameDialog()->reject();
}

void ConnectionOfferTest::dialogNamesThePairAndTakesTheWindowsInput() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected();
    f.choose(5, 9);
    w.OfferConnection();
    ConnectionDialog* dialog = w.linkDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("frmLink"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Make Connection"));
    // Labels count from 1: source row 5 shows as "SRC  6" and destination row 9 as "Destination
    // 10".
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("LabelSource"))->text(),
             QStringLiteral("SRC  6"));
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("LabelDestination"))->text(),
             QStringLiteral("Destination  10"));
    QCOMPARE(f.dialogButton("Command1")->text(), QStringLiteral("OK"));
    QCOMPARE(f.dialogButton("Command2")->text(), QStringLiteral("Cancel"));
    QVERIFY(f.dialogButton("Command1")->isDefault());
    // The expected size is given in twips and turned into pixels by Px.
    QCOMPARE(dialog->size(), QSize(Px(3105), Px(1860)));
    QVERIFY(dialog->isVisible() && dialog->isEnabled());
    QVERIFY(!w.isEnabled());

    // no second dialog while one is open
    w.OfferConnection();
    // A second OfferConnection while the dialog is open returns the same dialog. Counting the
    // top-level widgets named frmLink proves no hidden second one was made.
    QCOMPARE(w.linkDialog(), dialog);
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.begin(), windows.end(),
                           [](QWidget* t) { return t->objectName() == QLatin1String("frmLink"); }),
             1);

    // Enter is OK
    QTest::keyClick(f.dialogButton("Command1"), Qt::Key_Return);
    QVERIFY(!w.linkDialog());
    QVERIFY(w.isEnabled());
    QVERIFY(f.link.state.VideoPending[9]);
}

void ConnectionOfferTest::okRequestsEveryEnabledLayer_data() {
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("audio1");
    QTest::addColumn<bool>("audio2");
    QTest::newRow("all layers") << true << true << true;
    QTest::newRow("only video") << true << false << false;
    QTest::newRow("only channel 1") << false << true << false;
}

void ConnectionOfferTest::okRequestsEveryEnabledLayer() {
    QFETCH(bool, video);
    QFETCH(bool, audio1);
    QFETCH(bool, audio2);
    RoutingFixture f;
    FormMainWindow& w = f.startConnected();
    // Every layer's enable button is expected to start on; one click turns its layer off. Only the
    // layers not wanted are clicked.
    const char* buttons[] = {"Enable_Video", "Enable_Audio1", "Enable_Audio2"};
    const bool wanted[] = {video, audio1, audio2};
    for (int layer = 0; layer < 3; ++layer) {
        if (!wanted[layer])
            QTest::mouseClick(f.find<QToolButton>(QLatin1String(buttons[layer])), Qt::LeftButton);
    }
    f.choose(5, 9);
    w.OfferConnection();
    // Snapshot taken after the dialog is open, so only OK's writes count as changes.
    const CrosspointState before = f.link.state;
    QTest::mouseClick(f.dialogButton("Command1"), Qt::LeftButton);
    QVERIFY(!w.linkDialog());
    QVERIFY(w.isEnabled());

    const CrosspointState& s = f.link.state;
    QCOMPARE(int(s.VideoRequest[9]), video ? 5 : 0);
    QCOMPARE(s.VideoPending[9], video);
    QCOMPARE(int(s.Audio1Request[9]), audio1 ? 5 : 0);
    QCOMPARE(s.Audio1Pending[9], audio1);
    QCOMPARE(int(s.Audio2Request[9]), audio2 ? 5 : 0);
    QCOMPARE(s.Audio2Pending[9], audio2);
    // Every destination except row 9 must keep its earlier requests on all three layers.
    for (std::size_t i = 0; i < 64; ++i) {
        if (i == 9)
            continue;
        QCOMPARE(s.VideoRequest[i], before.VideoRequest[i]);
        QCOMPARE(s.Audio1Request[i], before.Audio1Request[i]);
        QCOMPARE(s.Audio2Request[i], before.Audio2Request[i]);
    }

    // the next answer carries the requests: source 5 with the pending bits, 197
    f.frame(ZeroStatusFrame());
    // The command frame has one byte ahead of three blocks of 64 destinations, so destination 9
    // sits at offsets 10, 74 and 138. An unrequested layer there carries 128.
    QCOMPARE(int(CommandAt(w, 1 + 9)), video ? 197 : 128);
    QCOMPARE(int(CommandAt(w, 65 + 9)), audio1 ? 197 : 128);
    QCOMPARE(int(CommandAt(w, 129 + 9)), audio2 ? 197 : 128);
}

void ConnectionOfferTest::okInTheAvRs422Mode_data() {
    QTest::addColumn<Entries>("reported");  // layer-3 sources; every other destination reports 0
    QTest::addColumn<Entries>("requested"); // Audio2Request after OK where it is not 0
    // Traced through OK: with destination 2 reporting source 5, choosing 5 for destination 9
    // leaves 66 at row 2 and 5 at row 9. In the second row, row 9 had reported 12; afterwards row
    // 9 holds 5 and row 12 holds 12.
    QTest::newRow("source 5 held by destination 2")
        << Entries{{2, 5}, {9, 9}} << Entries{{2, 66}, {9, 5}};
    QTest::newRow("destination 9 asked for port 12")
        << Entries{{9, 12}} << Entries{{9, 5}, {12, 12}};
}

void ConnectionOfferTest::okInTheAvRs422Mode() {
    QFETCH(Entries, reported);
    QFETCH(Entries, requested);
    RoutingFixture f;
    // The router mode is written before start, so the window reads it at startup and the link
    // state reports AvRs422Mode.
    QVERIFY(f.settings->write(QStringLiteral("properties"), QStringLiteral("Router Mode"),
                              QStringLiteral("AV_and_RS422")));
    RowBytes audio2{};
    for (const auto& [d, source] : reported)
        audio2[static_cast<std::size_t>(d)] = static_cast<std::uint8_t>(source);
    FormMainWindow& w = f.startConnected(StatusFrameOf({}, {}, audio2));
    QVERIFY(f.link.state.AvRs422Mode);
    // On connecting, the layer-3 requests are loaded from the reported sources, so OK starts from
    // what the router holds.
    QCOMPARE(f.link.state.Audio2Request, audio2); // in step with the router
    f.choose(5, 9);
    w.OfferConnection();
    QTest::mouseClick(f.dialogButton("Command1"), Qt::LeftButton);

    RowBytes expected{};
    for (const auto& [d, value] : requested)
        expected[static_cast<std::size_t>(d)] = static_cast<std::uint8_t>(value);
    // All 64 rows are compared. Rows absent from `requested` must stay 0, including row 9's old
    // value in the first case.
    for (std::size_t i = 0; i < 64; ++i)
        QCOMPARE(int(f.link.state.Audio2Request[i]), int(expected[i]));
    QVERIFY(f.link.state.Audio2Pending[9]);
    QCOMPARE(int(f.link.state.VideoRequest[9]), 5);
}

void ConnectionOfferTest::cancelEscAndCloseBoxChangeNothing_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("close box") << 2;
}

void ConnectionOfferTest::cancelEscAndCloseBoxChangeNothing() {
    QFETCH(int, how);
    RoutingFixture f;
    FormMainWindow& w = f.startConnected();
    f.choose(5, 9);
    const CrosspointState before = f.link.state;
    w.OfferConnection();
    QVERIFY(w.linkDialog());
    if (how == 0)
        QTest::mouseClick(f.dialogButton("Command2"), Qt::LeftButton);
    else if (how == 1)
        QTest::keyClick(f.dialogButton("Command1"), Qt::Key_Escape);
    else
        w.linkDialog()->close();
    QVERIFY(!w.linkDialog());
    QVERIFY(w.isEnabled());
    // Each of the three ways closes the dialog, enables the window again and leaves every request
    // as it was before the offer.
    f.verifyNoNewRequests(before);
}

void ConnectionOfferTest::destinationLockedWhileOpen() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected();
    f.choose(5, 9);
    w.OfferConnection();
    QPointer<ConnectionDialog> dialog = w.linkDialog();
    // Activation is asynchronous, so the test waits until the dialog is actually the active
    // window.
    QTRY_VERIFY(dialog->isActiveWindow());
    QVERIFY(!w.isEnabled());

    // another window comes to the front; the router reports destination 9 locked meanwhile
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(!dialog->isActiveWindow());
    f.frame(FrameWithLock(9));
    QVERIFY(f.link.state.DestinationLocked[9]);
    // QPointer reads null once the dialog is deleted. The lock arriving while another window is
    // active must not close it.
    QVERIFY(dialog); // nothing closes it until it becomes active again

    // Becoming active again runs the lock check. The dialog closes on its own and no pending
    // request is set for row 9.
    dialog->activateWindow();
    QTRY_VERIFY(!w.linkDialog());
    QVERIFY(w.isEnabled());
    QVERIFY(!f.link.state.VideoPending[9]);

    // a lock that arrives while the dialog stays active is caught by OK
    f.frame(FrameWithLock(-1));
    w.OfferConnection();
    QVERIFY(w.linkDialog());
    f.frame(FrameWithLock(9));
    QTest::mouseClick(f.dialogButton("Command1"), Qt::LeftButton);
    QVERIFY(!w.linkDialog());
    QVERIFY(w.isEnabled());
    // OK checks the lock again before writing anything, so neither layer's pending bit nor the
    // video request of row 9 changes.
    QVERIFY(!f.link.state.VideoPending[9] && !f.link.state.Audio1Pending[9]);
    QCOMPARE(int(f.link.state.VideoRequest[9]), 0);
}

void ConnectionOfferTest::f1AsksForTheManual() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected();
    QSignalSpy help(&w, &FormMainWindow::helpRequested);
    f.choose(5, 9);
    w.OfferConnection();
    // F1 on the OK button and F1 on the dialog itself each emit helpRequested once. Neither closes
    // the dialog.
    QTest::keyClick(f.dialogButton("Command1"), Qt::Key_F1);
    QCOMPARE(help.size(), 1);
    QVERIFY(w.linkDialog()); // the dialog stays open
    QTest::keyClick(w.linkDialog(), Qt::Key_F1);
    QCOMPARE(help.size(), 2);
}

void ConnectionOfferTest::placement_data() {
    QTest::addColumn<QPoint>("crossing"); // X1 of the source line, Y1 of the destination line
    QTest::addColumn<TwipsRect>("main");
    QTest::addColumn<TwipsRect>("screen");
    QTest::addColumn<QPoint>("expected");
    // Everything here is in twips. Left is the crossing's X plus the main window's left, and top
    // is its Y plus the main window's top; the result is then pushed back inside the main window
    // and the screen. For example, 500+1500 gives 2000, and 5000+1200 gives 6200.
    const TwipsRect screen{0, 0, 28800, 16200};
    const TwipsRect main{1500, 1200, 13450, 8000};
    // the dialog is 3300 x 2400 outside
    QTest::newRow("beside the crossing, Top added")
        << QPoint(500, 5000) << main << screen << QPoint(2000, 6200);
    QTest::newRow("right edge meets the main window's")
        << QPoint(12000, 5000) << main << screen << QPoint(1500 + 13450 - 3300, 6200);
    QTest::newRow("bottom edge meets the main window's")
        << QPoint(500, 7500) << main << screen << QPoint(2000, 1200 + 8000 - 2400);
    QTest::newRow("main window partly left of the screen")
        << QPoint(500, 5000) << TwipsRect{-3000, 1200, 13450, 8000} << screen << QPoint(0, 6200);
    QTest::newRow("main window below the screen's bottom")
        << QPoint(500, 5000) << TwipsRect{1500, 12000, 13450, 8000} << screen
        << QPoint(2000, 16200 - 2400);
    QTest::newRow("screen not at the origin")
        << QPoint(500, 100) << TwipsRect{-20000, -500, 13450, 8000}
        << TwipsRect{-28800, 0, 28800, 16200} << QPoint(-19500, 0);
}

void ConnectionOfferTest::placement() {
    QFETCH(QPoint, crossing);
    QFETCH(TwipsRect, main);
    QFETCH(TwipsRect, screen);
    QFETCH(QPoint, expected);
    const TwipsRect place =
        PlaceLinkDialog(crossing.x(), crossing.y(), main, TwipsRect{0, 0, 3300, 2400}, screen);
    QCOMPARE(QPoint(place.left, place.top), expected);
    QCOMPARE(place.width, 3300);
    QCOMPARE(place.height, 2400);
}

void ConnectionOfferTest::dialogStandsAtItsPlace() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected();
    f.choose(4, 2); // near the top left: no edge is reached
    w.OfferConnection();
    ConnectionDialog* dialog = w.linkDialog();
    const QRect main = w.frameGeometry();
    const int hTb = w.toolbarHeight();
    const int x1 = SourceLine(4, hTb).x1;
    const int y1 = DestinationLine(2, hTb).y1;
    const QRect screen = w.screen()->availableGeometry();
    // PlaceLinkDialog places the outer frame, so the window frame's extra width and height are
    // added to the dialog's size. Pixels become twips at 15 per pixel.
    const QSize frame = main.size() - w.size();
    const TwipsRect place = PlaceLinkDialog(
        x1, y1, TwipsRect{main.left() * 15, main.top() * 15, main.width() * 15, main.height() * 15},
        TwipsRect{0, 0, (dialog->width() + frame.width()) * 15,
                  (dialog->height() + frame.height()) * 15},
        TwipsRect{screen.left() * 15, screen.top() * 15, screen.width() * 15,
                  screen.height() * 15});
    // Px turns the twip place back into pixels, and that must equal the dialog frame's top-left
    // corner on screen.
    QCOMPARE(dialog->frameGeometry().topLeft(), QPoint(Px(place.left), Px(place.top)));
    QVERIFY(screen.contains(dialog->frameGeometry()));
}

QTEST_MAIN(ConnectionOfferTest)
#include "tst_connection_offer.moc"
