#include "matrix/MatrixTile.h"

#include "matrix/DestinationButtons.h"
#include "matrix/MatrixCanvas.h"
#include "matrix/MatrixGeometry.h"
#include "matrix/Pictures.h"
#include "matrix/StripLayout.h"
#include "matrix/TileCaption.h"

#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace rove {

namespace {
const QColor kSourceFill{221, 232, 244};
const QColor kDestinationFill{244, 233, 212};
const QColor kBorder{86, 98, 114};
const QColor kLockedBorder{205, 40, 30};
const QColor kStripFill{58, 70, 88};
constexpr int kStripHeight = 12;
constexpr int kPadding = 2;
static_assert(kStripHeight == kStripHeightPixels);

// A length designed in pixels, zoomed with the window; never less than one pixel.
int Zoomed(double pixels, double zoom) {
    return std::max(1, static_cast<int>(std::lround(pixels * zoom)));
}

// The tile's frame: red and twice as wide while the destination is locked.
int FrameWidth(bool locked, double zoom) {
    return Zoomed(locked ? 2 : 1, zoom);
}
QColor FrameColour(bool locked) {
    return locked ? kLockedBorder : kBorder;
}

// The routing strip of a destination tile: the layer-1 source's number, a dot when layer 2 or 3
// comes from another source, a padlock when locked, with the tile's frame along its sides and
// bottom. Drawn once for each look, width, zoom and pixel ratio and shared by the tiles, so that
// a routing change repaints a tile by copying one picture. The strip is drawn in its designed
// size, scaled by the zoom.
const QImage& StripPicture(const MatrixTile::Routing& routing, int width, double zoom,
                           qreal ratio) {
    static QHash<quint64, QImage> pictures;
    const quint64 key = quint64(routing.layer1Source & 63) |
                        quint64(routing.otherLayersDiffer) << 6 | quint64(routing.locked) << 7 |
                        quint64(width & 0xffff) << 8 | quint64(qRound(ratio * 100) & 0xffff) << 24 |
                        quint64(qRound(zoom * 1000) & 0xffffff) << 40;
    const auto found = pictures.constFind(key);
    if (found != pictures.constEnd())
        return *found;

    // opaque: copied onto the screen's picture without blending
    const int height = Zoomed(kStripHeight, zoom);
    QImage picture(QSize(width, height) * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(kStripFill);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(zoom, zoom);
    // the padlock, the number and the dot between the places of the lock and undo buttons, laid
    // out in the strip's designed width
    const StripLayout layout =
        LayOutStrip(static_cast<int>(std::lround(width / zoom)), routing.layer1Source,
                    routing.locked, routing.otherLayersDiffer);
    p.setFont(layout.numberFont);
    p.setPen(Qt::white);
    p.drawText(layout.number, Qt::AlignCenter, layout.numberText);
    if (routing.otherLayersDiffer) {
        p.setPen(Qt::NoPen);
        p.setBrush(pictures::kAudio1Colour.lighter(130));
        p.drawEllipse(layout.dot);
    }
    if (routing.locked) {
        const QRectF lock = layout.padlock;
        p.setPen(QPen(QColor(255, 210, 80), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(lock.left() + 1.2, lock.top() + 0.6, lock.width() - 2.4, 5), 0, 180 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 210, 80));
        p.drawRect(QRectF(lock.left(), lock.top() + 3.5, lock.width(), lock.height() - 3.5));
    }
    p.resetTransform();
    const int w = FrameWidth(routing.locked, zoom);
    const QColor frame = FrameColour(routing.locked);
    p.fillRect(QRect(0, 0, w, height), frame);
    p.fillRect(QRect(width - w, 0, w, height), frame);
    p.fillRect(QRect(0, height - w, width, w), frame);
    p.end();
    return *pictures.insert(key, picture);
}

} // namespace

MatrixTile::MatrixTile(Band band, int row, MatrixCanvas* canvas)
    : QLabel(canvas), band_(band), row_(row) {
    setObjectName((band == Band::Source ? QStringLiteral("LabelSource_")
                                        : QStringLiteral("LabelDestination_")) +
                  QString::number(row));
    setTextFormat(Qt::PlainText); // a name such as "<b>x</b>" reads as it is typed
    // the canvas draws the tile: the tile itself is never painted, and its update() does nothing
    setUpdatesEnabled(false);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Box);
    setMouseTracking(true);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStretch(QFont::Condensed);
    setFont(font);
    canvas->addTile(this);
}

QRect MatrixTile::setRouting(const Routing& routing) {
    if (routing_ == routing)
        return {};
    // a new source or dot repaints the strip's middle alone, and not its ends, which hold the
    // chosen destination's buttons (a lock change repaints the whole tile); the caption and the
    // frame stay as they are
    const bool stripOnly = routing.shown && routing_.shown && routing.locked == routing_.locked;
    routing_ = routing;
    if (isHidden())
        return {};
    // the strip's middle: the buttons at its ends are not drawn again
    const int end = Zoomed(kStripButtonPixels, zoom_);
    return (stripOnly ? StripRect(surface()).adjusted(end, 0, -end, 0) : rect()).translated(pos());
}

void MatrixTile::setZoom(double zoom) {
    if (zoom == zoom_)
        return;
    zoom_ = zoom;
    captionPicture_ = QPixmap(); // drawn again in the new type
    repaintPart(rect());
}

void MatrixTile::setName(const QString& name) {
    if (name == text())
        return;
    setText(name);
    repaintPart(rect());
}

void MatrixTile::repaintPart(const QRect& part) {
    if (QWidget* canvas = parentWidget(); canvas && !isHidden())
        canvas->update(part.translated(pos()));
}

MatrixTile::Surface MatrixTile::surface() const {
    return {size(), zoom_, devicePixelRatioF()};
}

QRect MatrixTile::StripRect(const Surface& on) {
    // the frame is drawn over its edges
    const int height = Zoomed(kStripHeight, on.scale);
    return {0, on.size.height() - height, on.size.width(), height};
}

QColor MatrixTile::fill() const {
    return band_ == Band::Source ? kSourceFill : kDestinationFill;
}

const QPixmap& MatrixTile::caption(const QSize& area, const Surface& on) {
    const QString text = this->text();
    const qreal ratio = on.ratio;
    if (text == captionText_ && captionPicture_.deviceIndependentSize().toSize() == area &&
        captionPicture_.devicePixelRatio() == ratio && captionScale_ == on.scale)
        return captionPicture_;

    // the largest type in which the caption fits, shortened with "…" if even the smallest
    // needs more room
    const TileCaption fitted = FitTileCaption(text, font(), area, on.scale);
    QPixmap picture(area * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(fill());
    QPainter p(&picture);
    p.setFont(fitted.font);
    p.setPen(QColor(20, 24, 30));
    p.drawText(QRect(QPoint(0, 0), area), fitted.flags, fitted.text);
    p.end();
    captionText_ = text;
    captionScale_ = on.scale;
    captionPicture_ = picture;
    return captionPicture_;
}

void MatrixTile::paintEvent(QPaintEvent* event) {
    // only when the tile is rendered on its own (a grab); on screen the canvas draws it
    QPainter p(this);
    paintOn(p, event->region().intersects(captionArea()));
}

QRect MatrixTile::captionArea() const {
    return captionArea(surface());
}

QRect MatrixTile::captionArea(const Surface& on) const {
    const QRect box(QPoint(0, 0), on.size);
    return routing_.shown ? box.adjusted(0, 0, 0, -StripRect(on).height()) : box;
}

void MatrixTile::paintOn(QPainter& p, bool withCaption) {
    paintOn(p, withCaption, surface());
}

void MatrixTile::paintOn(QPainter& p, bool withCaption, const Surface& on) {
    const QRect box(QPoint(0, 0), on.size);
    if (routing_.shown) {
        const QRect strip = StripRect(on);
        p.drawImage(strip.topLeft(), StripPicture(routing_, strip.width(), on.scale, on.ratio));
    }
    if (!withCaption)
        return; // a routing change: the strip, its part of the frame included, is all

    // the caption with the padding around it, and the frame around the caption
    const QRect above = captionArea(on);
    p.fillRect(above, fill());
    const int padding = Zoomed(kPadding, on.scale);
    QRect textArea = box.adjusted(padding, padding, -padding, -padding);
    if (routing_.shown)
        textArea.setBottom(above.bottom());
    if (!textArea.isEmpty())
        p.drawPixmap(textArea.topLeft(), caption(textArea.size(), on));
    const bool locked = routing_.shown && routing_.locked;
    const int w = FrameWidth(locked, on.scale);
    const QColor border = FrameColour(locked);
    p.fillRect(QRect(0, 0, box.width(), w), border);
    p.fillRect(QRect(0, w, w, above.height() - w), border);
    p.fillRect(QRect(box.width() - w, w, w, above.height() - w), border);
    if (!routing_.shown) // otherwise the strip holds the bottom edge
        p.fillRect(QRect(0, box.height() - w, box.width(), w), border);
}

void MatrixTile::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        captionPicture_ = QPixmap(); // drawn again in the new type
        repaintPart(rect());
    }
    QLabel::changeEvent(event);
}

// The canvas draws the tile, so it is told whenever the tile appears, goes or moves.
void MatrixTile::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    placeOnCanvas({});
}

void MatrixTile::hideEvent(QHideEvent* event) {
    QLabel::hideEvent(event);
    placeOnCanvas(geometry());
}

void MatrixTile::moveEvent(QMoveEvent* event) {
    QLabel::moveEvent(event);
    placeOnCanvas(QRect(event->oldPos(), size()));
}

void MatrixTile::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    placeOnCanvas(QRect(pos(), event->oldSize()));
}

void MatrixTile::placeOnCanvas(const QRect& before) {
    if (auto* canvas = qobject_cast<MatrixCanvas*>(parentWidget())) {
        canvas->tilesMoved();
        canvas->update(before);
        if (!isHidden())
            canvas->update(geometry());
    }
}

void MatrixTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    event->accept();
    emit clicked(row_);
}

void MatrixTile::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    emit doubleClicked(row_);
}

void MatrixTile::mouseMoveEvent(QMouseEvent* event) {
    const QPointF onCanvas = QPointF(pos()) + event->position();
    emit pointerMoved(static_cast<MatrixCanvas*>(parentWidget())->zoom().twips(onCanvas),
                      event->globalPosition());
    QLabel::mouseMoveEvent(event);
}

void MatrixTile::enterEvent(QEnterEvent* event) {
    emit entered(row_);
    QLabel::enterEvent(event);
}

} // namespace rove
