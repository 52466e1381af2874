// The matrix zooms with the window: a client area twice the designed size shows the tiles,
// markers, lines, buttons and the status line at twice their designed size and places, the
// matrix centred; the pointer still chooses the tile under it; back at the designed size all is
// as designed, and the window is never smaller than that. Long names on the tiles end in "…".

#include "RoutingFixture.h"
#include "matrix/MatrixLine.h"
#include "matrix/TileCaption.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMenuBar>
#include <QToolTip>

using namespace rove;
using namespace rove::test;

namespace {

// The client area's designed size: the matrix below the toolbar row, and the status line.
QSize DesignedClient(int hTb) {
    return {Px(WindowWidth(hTb)), Px(WindowHeight(hTb) - hTb) + Px(kStatusLineHeight)};
}

// Within one pixel (rounding).
bool Near(int actual, double wanted) {
    return std::abs(actual - wanted) <= 1.0;
}

struct ZoomFixture : RoutingFixture {
    QWidget* canvas() const { return find(QStringLiteral("MatrixCanvas")); }
    // The client area made `factor` times its designed height, and `extra` pixels wider than
    // that factor needs.
    void zoomTo(double factor, int extra) {
        FormMainWindow& w = *window;
        const QSize designed = DesignedClient(w.toolbarHeight());
        w.resize(int(designed.width() * factor) + extra,
                 int(designed.height() * factor) + w.menuBar()->height());
        QTRY_COMPARE(w.zoom().factor, factor);
    }
};

} // namespace

class MatrixZoomTest : public QObject {
    Q_OBJECT
private slots:
    void twiceTheSizeTwiceTheMatrix_data();
    void twiceTheSizeTwiceTheMatrix();
    void elementsGrowWithTheMatrix();
    void pointerChoosesTheTileUnderIt();
    void lostLineNoteStaysInTheStrip();
    void neverSmallerThanDesigned();
    void longNamesEndInAnEllipsis_data();
    void longNamesEndInAnEllipsis();
};

void MatrixZoomTest::twiceTheSizeTwiceTheMatrix_data() {
    QTest::addColumn<int>("row");
    QTest::newRow("source and destination 1") << 0;
    QTest::newRow("4, bottom of the first column") << 3;
    QTest::newRow("33, after the gap") << 32;
    QTest::newRow("64, the last") << 63;
}

void MatrixZoomTest::twiceTheSizeTwiceTheMatrix() {
    QFETCH(int, row);
    ZoomFixture f;
    FormMainWindow& w = f.startConnected();
    const int hTb = w.toolbarHeight();
    const QRect designedSource = f.sourceTile(row)->geometry();
    QCOMPARE(designedSource, PxRect(SourceTileRect(row, hTb)));
    f.zoomTo(2.0, 200);

    // centred: as much room left of the matrix as right of it
    const MatrixZoom& zoom = w.zoom();
    QVERIFY(Near(f.canvas()->width() - 2 * zoom.origin.x(), 2 * WindowWidth(hTb) / 15.0));
    QVERIFY(zoom.origin.x() >= 99);
    QCOMPARE(zoom.origin.y(), 0); // the height sets the factor
    for (MatrixTile* tile : {f.sourceTile(row), f.destinationTile(row)}) {
        const TwipsRect designed =
            tile == f.sourceTile(row) ? SourceTileRect(row, hTb) : DestinationTileRect(row, hTb);
        const QRect now = tile->geometry();
        QVERIFY2(Near(now.x() - zoom.origin.x(), 2 * designed.left / 15.0),
                 qPrintable(tile->objectName()));
        QVERIFY(Near(now.y() - zoom.origin.y(), 2 * designed.top / 15.0));
        QVERIFY(Near(now.width(), 2 * designed.width / 15.0));
        QVERIFY(Near(now.height(), 2 * designed.height / 15.0));
        QCOMPARE(tile->zoom(), 2.0);
    }

    // back to the designed size: everything where it was
    w.resize(w.minimumSize());
    QTRY_COMPARE(w.zoom().factor, 1.0);
    QCOMPARE(w.zoom().origin, QPoint());
    QCOMPARE(f.sourceTile(row)->geometry(), designedSource);
    QCOMPARE(f.destinationTile(row)->geometry(), PxRect(DestinationTileRect(row, hTb)));
}

void MatrixZoomTest::elementsGrowWithTheMatrix() {
    ZoomFixture f;
    f.startConnected(OwnColumnFrame());
    f.choose(9, 9); // destination 10's markers, lines and buttons on its own tile
    QWidget* video = f.element("ImageVideo", 9);
    QWidget* lock = f.element("CommandDestinationLock", 9);
    QWidget* layer = f.find(QStringLiteral("Enable_Video"));
    QWidget* line = f.find(QStringLiteral("StatusLine"));
    auto* row = f.find<MatrixLine>(QStringLiteral("My_Line_9"));
    const QSize videoSize = video->size();
    const QSize lockSize = lock->size();
    const int layerSize = layer->width();
    const int lineHeight = line->height();
    const qreal points = line->font().pointSizeF();
    QVERIFY(!video->isHidden() && !row->isHidden());

    f.zoomTo(2.0, 0);
    QVERIFY(Near(video->width(), 2 * videoSize.width()));
    QVERIFY(Near(video->height(), 2 * videoSize.height()));
    MatrixTile* tile = f.destinationTile(9);
    QVERIFY(tile->geometry().contains(video->geometry().center()));
    QVERIFY(Near(lock->width(), 2 * lockSize.width()));
    QVERIFY(Near(lock->height(), 2 * lockSize.height()));
    QVERIFY(tile->geometry().contains(lock->geometry()));
    QCOMPARE(lock->geometry().bottom(), tile->geometry().bottom());
    QVERIFY(Near(layer->width(), 2 * layerSize));
    QCOMPARE(line->height(), 2 * lineHeight);
    QCOMPARE(line->font().pointSizeF(), 2 * points);
    QCOMPARE(row->geometry().height(), 2); // a designed width of 1, zoomed
    QVERIFY(Near(row->geometry().center().y(), tile->geometry().center().y()));
    QCOMPARE(row->lineWidth(), 1);
    // the marker's tooltip where the marker is shown
    const QPoint over = tile->mapFrom(f.canvas(), video->geometry().center());
    QHelpEvent help(QEvent::ToolTip, over, tile->mapToGlobal(over));
    QApplication::sendEvent(tile, &help);
    QTRY_COMPARE(QToolTip::text(), video->toolTip());
    QToolTip::hideText();
    // the frame of the chosen destination stays around its tile
    auto* mark = f.find(QStringLiteral("SelectedDestinationMark"));
    QVERIFY(mark->geometry().contains(tile->geometry()));
    QVERIFY(mark->geometry().width() < tile->width() + 20);
}

void MatrixZoomTest::pointerChoosesTheTileUnderIt() {
    ZoomFixture f;
    FormMainWindow& w = f.startConnected();
    f.zoomTo(2.0, 300);
    for (int row : {0, 33, 62}) {
        MatrixTile* tile = f.destinationTile(row);
        // the pointer over the tile and over the canvas at the tile's place
        QTest::mouseMove(tile, QPoint(3, 3));
        QTRY_COMPARE(w.selectedDestination(), row);
        w.setSelectedDestination(kLastRow + 1);
        QTest::mouseMove(f.canvas(), tile->geometry().bottomRight() - QPoint(2, 2));
        QTRY_COMPARE(w.selectedDestination(), row);
    }
    // the gap between two tiles chooses nothing
    w.setSelectedDestination(kLastRow + 1);
    const QRect first = f.destinationTile(0)->geometry();
    QTest::mouseMove(f.canvas(), QPoint(first.right() + 4, first.center().y()));
    QTest::qWait(20);
    QCOMPARE(w.selectedDestination(), kLastRow + 1);
}

// The note of a lost line, shown before the window grows, stands in the zoomed toolbar strip in
// the strip's zoomed type, between the toolbar's buttons and the link label.
void MatrixZoomTest::lostLineNoteStaysInTheStrip() {
    ZoomFixture f;
    f.startConnected(OwnColumnFrame());
    f.window->lineLost(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("the device was removed"));
    auto* note = f.find<QLabel>(QStringLiteral("LabelLinkMessage"));
    QWidget* indicator = f.find(QStringLiteral("LabelPCEnable"));
    QWidget* link = f.find(QStringLiteral("DororIrivIzodoVada")); // the link label
    const qreal points = note->font().pointSizeF();

    f.zoomTo(2.0, 200);
    QVERIFY(!note->isHidden());
    QCOMPARE(note->geometry().top(), indicator->geometry().top());
    QVERIFY(note->geometry().right() < link->geometry().left());
    QVERIFY(note->geometry().left() >= f.window->zoom().origin.x());
    QCOMPARE(note->font().pointSizeF(), 2 * points);
    QCOMPARE(note->toolTip(), QStringLiteral("/dev/ttyUSB0 was lost (the device was removed). "
                                             "Trying to open it again..."));
}

void MatrixZoomTest::neverSmallerThanDesigned() {
    ZoomFixture f;
    FormMainWindow& w = f.startConnected();
    const QSize designed = w.size();
    QCOMPARE(designed.width(), Px(13450));
    QCOMPARE(w.minimumSize(), designed);
    QCOMPARE(w.zoom().factor, 1.0);
    w.resize(300, 200);
    QCOMPARE(w.size(), designed);
    QCOMPARE(w.zoom().factor, 1.0);
}

void MatrixZoomTest::longNamesEndInAnEllipsis_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("fits") << "Studio B" << false;
    QTest::newRow("many words")
        << "Studio camera number seventeen on the remote crane left wide angle" << true;
    QTest::newRow("one long word") << "Supercalifragilisticexpialidocious" << true;
    QTest::newRow("long words")
        << "Transmission distribution amplifier outputs, main and backup feeds" << true;
}

void MatrixZoomTest::longNamesEndInAnEllipsis() {
    QFETCH(QString, name);
    QFETCH(bool, shortened);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStretch(QFont::Condensed);
    const QSize area(43, 31); // a destination tile's caption room at the designed size
    for (double zoom : {1.0, 2.0}) {
        const TileCaption caption = FitTileCaption(name, font, area * zoom, zoom);
        const QChar ellipsis(0x2026);
        QCOMPARE(caption.text.endsWith(ellipsis), shortened);
        if (!shortened) {
            QCOMPARE(caption.text, name);
            continue;
        }
        // every line fits, and its words are whole words of the name but where "…" ends one
        const QFontMetrics metrics(caption.font);
        const QStringList words = name.split(QLatin1Char(' '));
        const QStringList lines = caption.text.split(QLatin1Char('\n'));
        QVERIFY(int(lines.size()) * metrics.lineSpacing() <=
                area.height() * zoom + metrics.leading());
        for (const QString& line : lines) {
            QVERIFY2(metrics.horizontalAdvance(line) <= area.width() * zoom, qPrintable(line));
            const QStringList parts = line.split(QLatin1Char(' '));
            for (qsizetype i = 0; i < parts.size(); ++i) {
                const bool last = i == parts.size() - 1;
                if (!(last && parts[i].endsWith(ellipsis)))
                    QVERIFY2(words.contains(parts[i]), qPrintable(line));
            }
        }
    }
}

QTEST_MAIN(MatrixZoomTest)
#include "tst_matrix_zoom.moc"
