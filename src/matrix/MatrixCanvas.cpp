#include "matrix/MatrixCanvas.h"

#include "matrix/MatrixGeometry.h"
#include "matrix/MatrixLine.h"
#include "matrix/MatrixTile.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace rove {

MatrixCanvas::MatrixCanvas(QWidget* parent) : QWidget(parent), lineHolder_(new QWidget(this)) {
    lineHolder_->setObjectName(QStringLiteral("MatrixLines"));
    lineHolder_->hide(); // for good: the canvas draws the lines
    lineHolder_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("MatrixCanvas"));
    setMouseTracking(true);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent); // the background is painted edge to edge
}

void MatrixCanvas::setToolbarHeight(int twips) {
    if (twips == toolbarHeight_)
        return;
    toolbarHeight_ = twips;
    update();
}

void MatrixCanvas::setZoom(const MatrixZoom& zoom) {
    if (zoom == zoom_)
        return;
    zoom_ = zoom;
    update();
}

namespace {
// The raster painter hands a fill or copy of more than about a hundred rows to helper threads,
// whose waking costs more than the few pixels a tall line or a column of background holds; so
// tall areas are painted in bands below that.
constexpr int kBandRows = 64;

template <typename Paint> void InBands(const QRect& area, Paint paint) {
    for (int top = area.top(); top <= area.bottom(); top += kBandRows)
        paint(QRect(area.left(), top, area.width(), std::min(kBandRows, area.bottom() - top + 1)));
}
} // namespace

void MatrixCanvas::addTile(MatrixTile* tile) {
    tiles_.append(tile);
}

void MatrixCanvas::repaintAreas(QList<QRect> areas) {
    areas.removeAll(QRect());
    if (areas.isEmpty())
        return;
    // The strips of a frame's changed tiles lie in rows of equal height with gaps between them,
    // which a region takes whole, sorted; adding them one by one would cost the square of their
    // number. Anything else (a locked tile's whole face) is added one by one.
    std::sort(areas.begin(), areas.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    bool banded = true;
    for (qsizetype i = 1; i < areas.size() && banded; ++i) {
        const QRect& before = areas[i - 1];
        const QRect& now = areas[i];
        banded = now.top() == before.top()
                     ? now.height() == before.height() && now.left() > before.right() + 1
                     : now.top() > before.bottom();
    }
    QRegion region;
    if (banded) {
        region.setRects(areas.constData(), int(areas.size()));
    } else {
        for (const QRect& area : std::as_const(areas))
            region += area;
    }
    update(region);
}

void MatrixCanvas::addLine(MatrixLine* line) {
    lines_.append(line);
}

void MatrixCanvas::paintEvent(QPaintEvent* event) {
    const qreal ratio = devicePixelRatioF();
    if (background_.deviceIndependentSize().toSize() != size() ||
        background_.devicePixelRatio() != ratio || backgroundToolbarHeight_ != toolbarHeight_ ||
        !(backgroundZoom_ == zoom_)) {
        background_ = QPixmap(size() * ratio);
        background_.setDevicePixelRatio(ratio);
        QPainter p(&background_);
        paintBackground(p);
        backgroundToolbarHeight_ = toolbarHeight_;
        backgroundZoom_ = zoom_;
    }
    if (!tilesAreaKnown_) {
        tilesArea_ = QRegion();
        for (MatrixTile* tile : std::as_const(tiles_)) {
            if (!tile->isHidden())
                tilesArea_ += tile->geometry();
        }
        tilesAreaKnown_ = true;
    }
    QPainter p(this);
    const QRegion& dirty = event->region();
    // the background where no tile covers it: every tile paints each of its pixels
    for (const QRect& area : dirty - tilesArea_) {
        InBands(area, [&](const QRect& band) {
            p.drawPixmap(band, background_,
                         QRectF(QPointF(band.topLeft()) * ratio, QSizeF(band.size()) * ratio));
        });
    }
    // the tiles over it, each where the dirty region touches it; at a fractional pixel ratio
    // (1.5) a tile's edges fall between device pixels, so it is drawn on the device pixels that
    // the fills of the background around it leave to it, in pictures of that very size
    const bool fractional = ratio != std::floor(ratio);
    for (MatrixTile* tile : std::as_const(tiles_)) {
        const QRect place = tile->geometry();
        if (tile->isHidden() || !dirty.intersects(place))
            continue;
        const bool withCaption = dirty.intersects(tile->captionArea().translated(place.topLeft()));
        if (fractional) {
            const QPoint from(qRound(place.x() * ratio), qRound(place.y() * ratio));
            const QPoint to(qRound((place.x() + place.width()) * ratio),
                            qRound((place.y() + place.height()) * ratio));
            p.save();
            p.scale(1 / ratio, 1 / ratio);
            p.translate(from);
            tile->paintOn(p, withCaption,
                          {QSize(to.x() - from.x(), to.y() - from.y()), tile->zoom() * ratio, 1.0});
            p.restore();
            continue;
        }
        p.translate(place.topLeft());
        tile->paintOn(p, withCaption);
        p.translate(-place.topLeft());
    }
    // the shown lines over the tiles
    for (MatrixLine* line : std::as_const(lines_)) {
        const QRect place = line->geometry();
        if (!line->isHidden() && dirty.intersects(place))
            InBands(place, [&](const QRect& band) { p.fillRect(band, line->colour()); });
    }
}

void MatrixCanvas::paintBackground(QPainter& p) const {
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, QColor(208, 216, 226));
    fill.setColorAt(1, QColor(182, 194, 208));
    p.fillRect(rect(), fill);

    // a panel behind each band of tiles
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(140, 152, 168), 1));
    p.setBrush(QColor(236, 240, 245, 150));
    constexpr int margin = 75;
    const TwipsRect firstSource = SourceTileRect(0, toolbarHeight_);
    const TwipsRect lastSource = SourceTileRect(63, toolbarHeight_);
    const TwipsRect firstDestination = DestinationTileRect(0, toolbarHeight_);
    const TwipsRect lastDestination = DestinationTileRect(63, toolbarHeight_);
    auto panel = [&](const TwipsRect& first, const TwipsRect& last) {
        const QRect r = zoom_.rect({first.left - margin, first.top - margin,
                                    last.right() - first.left + 2 * margin,
                                    Bottom(last) - first.top + 2 * margin});
        const double corner = 5 * zoom_.factor;
        p.drawRoundedRect(QRectF(r).translated(0.5, 0.5), corner, corner);
    };
    panel(firstSource, lastSource);
    panel(firstDestination, lastDestination);
}

void MatrixCanvas::mouseMoveEvent(QMouseEvent* event) {
    emit pointerMoved(zoom_.twips(event->position()), event->globalPosition());
    QWidget::mouseMoveEvent(event);
}

void MatrixCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit clicked(zoom_.twips(event->position()));
    QWidget::mousePressEvent(event);
}

} // namespace rove
