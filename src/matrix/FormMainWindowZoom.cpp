// The main window zooms with its size: a client area larger than designed shows the matrix, the
// toolbar strip, the layer buttons and the status line larger by one factor, in the designed
// proportions and centred. Every element is placed from its designed twips through the canvas's
// zoom, the type grows with it, and the pointer's positions go back to matrix twips the same
// way, so that choosing, markers and tooltips stay where they belong.

#include "matrix/ClientArea.h"
#include "matrix/DestinationButtons.h"
#include "matrix/FormMainWindow.h"
#include "matrix/MatrixCanvas.h"
#include "matrix/MatrixGeometry.h"
#include "matrix/MatrixLine.h"
#include "matrix/MatrixTile.h"
#include "matrix/StatusLineLabel.h"

#include <QLabel>
#include <QToolBar>
#include <QToolButton>

namespace rove {

namespace {

constexpr int kToolbarIconSize = 16; // pixels at the designed size
constexpr int kLayerIconMargin = 4;

// The widget's designed type, grown by the factor; set only when it changes.
void ZoomFont(QWidget* widget, double factor) {
    static const char* const kDesigned = "designedFont";
    if (!widget->property(kDesigned).isValid())
        widget->setProperty(kDesigned, widget->font());
    QFont font = widget->property(kDesigned).value<QFont>();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * factor))));
    if (widget->font() != font)
        widget->setFont(font);
}

} // namespace

void FormMainWindow::applyZoom() {
    MatrixZoom zoom;
    zoom.factor = client_->zoomFactor();
    if (zoom.factor > 1.0) {
        // centred in the canvas: the matrix below the toolbar row, the row itself above it
        const int hTb = toolbarHeight();
        const double width = WindowWidth(hTb) * zoom.factor / kTwipsPerPixel;
        const double height = (WindowHeight(hTb) - hTb) * zoom.factor / kTwipsPerPixel;
        zoom.origin = QPoint(std::max(0, qRound((canvas_->width() - width) / 2)),
                             std::max(0, qRound((canvas_->height() - height) / 2)));
    }
    if (zoom == canvas_->zoom())
        return;
    const bool grown = zoom.factor != canvas_->zoom().factor;
    canvas_->setZoom(zoom);
    if (grown)
        zoomFonts();
    placeMatrix();
    for (MatrixLine* line : lines_)
        line->zoomChanged();
    placeMarkersAgain();
    placeLayerButtons();
    placeSingleElements();
    if (linkMessage_ && !linkMessage_->isHidden()) // the note keeps its place in the strip
        showLinkMessage(linkMessageDevice_, linkMessageTail_);
    placeSourceMark();
    placeDestinationMark();
    const int padding = zoom.length(kStatusLinePadding);
    statusLine_->setContentsMargins(zoom.origin.x() + padding, 0, zoom.origin.x() + padding, 0);
    statusLineSet_ = false; // laid out again for its new room
    refreshStatusLine();
}

void FormMainWindow::zoomFonts() {
    const double factor = canvas_->zoom().factor;
    for (QWidget* widget : std::initializer_list<QWidget*>{labelPCEnable_, linkLabel_, statusLine_})
        ZoomFont(widget, factor);
    for (QToolButton* button : layerButtons_) // a lettered button while its picture is missing
        ZoomFont(button, factor);
}

void FormMainWindow::placeMatrix() {
    const int hTb = toolbarHeight();
    const MatrixZoom& zoom = canvas_->zoom();
    for (int i = 0; i < 64; ++i) {
        const auto r = static_cast<std::size_t>(i);
        sourceTiles_[r]->setZoom(zoom.factor);
        destinationTiles_[r]->setZoom(zoom.factor);
        sourceTiles_[r]->setGeometry(zoom.rect(SourceTileRect(i, hTb)));
        destinationTiles_[r]->setGeometry(zoom.rect(DestinationTileRect(i, hTb)));
        // the lock and undo buttons sit in their destination tile's bottom strip, where they
        // stand at the designed size, zoomed
        const QRect designed = PxRect(DestinationTileRect(i, hTb));
        const QRect tile = destinationTiles_[r]->geometry();
        for (QToolButton* button : {lockButtons_[r], lockRedButtons_[r], undoButtons_[r]}) {
            const QRect place = PlaceProportionally(
                button == undoButtons_[r] ? UndoButtonRect(designed) : LockButtonRect(designed),
                designed, tile);
            button->setGeometry(place);
            button->setIconSize(place.size());
        }
    }
}

void FormMainWindow::placeMarkersAgain() {
    const MatrixZoom& zoom = canvas_->zoom();
    for (std::size_t i = 0; i < 64; ++i) {
        const RowMarkers& at = shownRows_[i];
        videoMarkers_[i]->setGeometry(
            QRect(zoom.at(at.video.left, at.video.top),
                  QSize(zoom.length(kVideoMarkerWidth), zoom.length(kVideoMarkerHeight))));
        const QSize audio(zoom.length(kAudioMarkerWidth), zoom.length(kAudioMarkerHeight));
        audio1Markers_[i]->setGeometry(QRect(zoom.at(at.audio1.left, at.audio1.top), audio));
        audio2Markers_[i]->setGeometry(QRect(zoom.at(at.audio2.left, at.audio2.top), audio));
    }
}

void FormMainWindow::placeToolbar() {
    const MatrixZoom& zoom = canvas_->zoom();
    // five buttons and four separators fit into the designed width, at any zoom
    const QString style =
        QStringLiteral("QToolBar { background: transparent; border: 0; padding: 0; spacing: %1px; }"
                       "QToolBar::separator { width: %2px; }"
                       "QToolButton { padding: %3px; margin: 0; }")
            .arg(zoom.pixels(1))
            .arg(zoom.pixels(5))
            .arg(zoom.pixels(2));
    if (toolbar_->styleSheet() != style)
        toolbar_->setStyleSheet(style);
    const int icon = zoom.pixels(kToolbarIconSize);
    toolbar_->setIconSize(QSize(icon, icon));
    toolbar_->setGeometry(zoom.rect({0, 0, kToolbarWidth, kToolbarStripHeight}));
}

void FormMainWindow::placeLayerButtons() {
    const MatrixZoom& zoom = canvas_->zoom();
    const int size = zoom.length(kLayerButtonSize);
    const int icon = size - zoom.pixels(kLayerIconMargin);
    const int top = LayerButtonTop(toolbarHeight());
    for (std::size_t layer = 0; layer < 3; ++layer) {
        QToolButton* button = layerButtons_[layer];
        button->resize(size, size);
        button->setIconSize(QSize(icon, icon));
        button->move(zoom.at(layerButtonLefts_[layer], top));
    }
}

} // namespace rove
