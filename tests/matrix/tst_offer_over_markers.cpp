// Clicks over the chosen destination's markers where they lie on a tile, "Make Connection"
// confirmed after the router fell silent, and names in the dialogs shown as typed.

#include "RoutingFixture.h"
#include "names/ui/NameDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace rove;
using namespace rove::test;

namespace {

// Where destination 10's video marker lies, in the coordinates of destination tile 10.
QPoint OverTheMarker(RoutingFixture& f) {
    QWidget* marker = f.element("ImageVideo", 9);
    MatrixTile* tile = f.destinationTile(9);
    [&] {
        QVERIFY(!marker->isHidden());
        QVERIFY(tile->geometry().contains(marker->geometry().center()));
    }();
    return tile->mapFrom(tile->parentWidget(), marker->geometry().center());
}

} // namespace

class OfferOverMarkersTest : public QObject {
    Q_OBJECT
private slots:
    void doubleClickOverAMarkerRenamesTheTile();
    void singleClickOverAMarkerOffers();
    void okAfterTheRouterFellSilentRequestsNothing();
    void namesInTheDialogsAreText_data();
    void namesInTheDialogsAreText();
};

void OfferOverMarkersTest::doubleClickOverAMarkerRenamesTheTile() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected(OwnColumnFrame());
    f.choose(0, 9);
    const QPoint at = OverTheMarker(f);
    // the first click waits for the double-click interval: no offer yet
    QTest::mouseClick(f.destinationTile(9), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(!w.linkDialog());
    QVERIFY(f.find<QTimer>(QStringLiteral("OfferDelay"))->isActive());
    // the second arrives as the double-click: the tile's naming dialog
    QTest::mouseDClick(f.destinationTile(9), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(w.nameDialog());
    QCOMPARE(w.nameDialog()->nameEditIndex(), 64 + 9);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QVERIFY(!w.linkDialog());
    w.nameDialog()->reject();
    QVERIFY(w.isEnabled());
    QCOMPARE(int(f.link.state.VideoRequest[9]), 9); // nothing was routed
}

void OfferOverMarkersTest::singleClickOverAMarkerOffers() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected(OwnColumnFrame());
    f.choose(0, 9);
    QTest::mouseClick(f.destinationTile(9), Qt::LeftButton, Qt::NoModifier, OverTheMarker(f));
    QTRY_VERIFY(w.linkDialog());
    QCOMPARE(w.selectedDestination(), 9);
    QTest::mouseClick(f.dialogButton("Command1"), Qt::LeftButton);
    QCOMPARE(int(f.link.state.VideoRequest[9]), 0);
    QVERIFY(f.link.state.VideoPending[9]);
}

void OfferOverMarkersTest::okAfterTheRouterFellSilentRequestsNothing() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected();
    f.choose(5, 9);
    w.OfferConnection();
    QVERIFY(w.linkDialog());
    const CrosspointState before = f.link.state;
    f.silence(); // 500 ms without a frame: the router is not connected
    QVERIFY(!f.link.link.connectedShown());

    QTest::mouseClick(f.dialogButton("Command1"), Qt::LeftButton);
    QVERIFY(!w.linkDialog());
    QVERIFY(w.isEnabled());
    f.verifyNoNewRequests(before);
    QCOMPARE(f.messages.warnings.size(), 1);
    QVERIFY(f.messages.warnings.first().contains(QStringLiteral("router is not connected")));

    // when the router is back, nothing is carried out that the operator did not see made
    f.connectTo();
    QCOMPARE(int(f.link.state.VideoRequest[9]), 0);
    QVERIFY(!f.link.state.VideoPending[9]);
}

void OfferOverMarkersTest::namesInTheDialogsAreText_data() {
    AddMarkupNameRows();
}

void OfferOverMarkersTest::namesInTheDialogsAreText() {
    QFETCH(QString, name);
    RoutingFixture f;
    QVERIFY(f.settings->write("Properties", "Src  5 Name", name));
    QVERIFY(f.settings->write("Properties", "Dest  9 Name", name));
    FormMainWindow& w = f.startConnected();
    f.choose(5, 9);
    w.OfferConnection();
    QVERIFY(w.linkDialog());
    for (const char* label : {"LabelSource", "LabelDestination"}) {
        auto* l = w.linkDialog()->findChild<QLabel*>(QLatin1String(label));
        QCOMPARE(l->textFormat(), Qt::PlainText);
        QCOMPARE(l->text(), name);
        QVERIFY(!l->grab().isNull()); // painted as text: nothing is loaded
    }
    w.linkDialog()->reject();

    w.OpenNameDialog(64 + 9);
    NameDialog* dialog = w.nameDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Destination # 10 Name"));
    QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), name);
    QVERIFY(!dialog->grab().isNull());
    dialog->accept(); // stored and shown back unchanged
    QCOMPARE(w.destinationName(9), name);
    QCOMPARE(f.destinationTile(9)->textFormat(), Qt::PlainText);
}

QTEST_MAIN(OfferOverMarkersTest)
#include "tst_offer_over_markers.moc"
