#include "matrix/MatrixTile.h"

#include "matrix/DestinationButtons.h"
#include "matrix/MatrixCanvas.h"
#include "matrix/MatrixGeometry.h"
#include "matrix/Pictures.h"
#include "matrix/StripLayout.h"

#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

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
// point sizes tried in turn until the caption fits
constexpr double kFontSizes[] = {8.0, 7.5, 7.0, 6.5, 6.0, 5.5, 5.0};

// The tile's frame: red and twice as wide while the destination is locked.
int FrameWidth(bool locked) {
    return locked ? 2 : 1;
}
QColor FrameColour(bool locked) {
    return locked ? kLockedBorder : kBorder;
}

// The routing strip of a destination tile: the layer-1 source's number, a dot when layer 2 or 3
// comes from another source, a padlock when locked, with the tile's frame along its sides and
// bottom. Drawn once for each look, width and pixel ratio and shared by the tiles, so that a
// routing change repaints a tile by copying one picture.
const QImage& StripPicture(const MatrixTile::Routing& routing, int width, qreal ratio) {
    static QHash<quint64, QImage> pictures;
    const quint64 key = quint64(routing.layer1Source & 63) |
                        quint64(routing.otherLayersDiffer) << 6 | quint64(routing.locked) << 7 |
                        quint64(width & 0xffff) << 8 | quint64(qRound(ratio * 100)) << 24;
    const auto found = pictures.constFind(key);
    if (found != pictures.constEnd())
        return *found;

    // opaque: copied onto the screen's picture without blending
    QImage picture(QSize(width, kStripHeight) * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    const QRect strip(0, 0, width, kStripHeight);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(strip, kStripFill);
    // the padlock, the number and the dot between the places of the lock and undo buttons
    const StripLayout layout =
        LayOutStrip(width, routing.layer1Source, routing.locked, routing.otherLayersDiffer);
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
    const int w = FrameWidth(routing.locked);
    const QColor frame = FrameColour(routing.locked);
    p.fillRect(QRect(0, 0, w, kStripHeight), frame);
    p.fillRect(QRect(width - w, 0, w, kStripHeight), frame);
    p.fillRect(QRect(0, kStripHeight - w, width, w), frame);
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
    const QRect middle = StripMiddle(width()).translated(stripRect().topLeft());
    return (stripOnly ? middle : rect()).translated(pos());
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

QRect MatrixTile::stripRect() const {
    // the frame is drawn over its edges
    const QRect box = rect();
    return {box.left(), box.bottom() - kStripHeight + 1, box.width(), kStripHeight};
}

QColor MatrixTile::fill() const {
    return band_ == Band::Source ? kSourceFill : kDestinationFill;
}

const QPixmap& MatrixTile::caption(const QSize& area) {
    const QString text = this->text();
    const qreal ratio = devicePixelRatioF();
    if (text == captionText_ && captionPicture_.deviceIndependentSize().toSize() == area &&
        captionPicture_.devicePixelRatio() == ratio)
        return captionPicture_;

    // the largest type in which the caption fits; words broken anywhere if even the smallest
    // needs more room
    const QRect room(QPoint(0, 0), area);
    QFont font = this->font();
    int flags = Qt::AlignCenter | Qt::TextWordWrap;
    bool fits = false;
    for (double size : kFontSizes) {
        font.setPointSizeF(size);
        const QRect needed = QFontMetrics(font).boundingRect(room, flags, text);
        if (needed.width() <= area.width() && needed.height() <= area.height()) {
            fits = true;
            break;
        }
    }
    if (!fits)
        flags = Qt::AlignCenter | Qt::TextWrapAnywhere;

    QPixmap picture(area * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(fill());
    QPainter p(&picture);
    p.setFont(font);
    p.setPen(QColor(20, 24, 30));
    p.drawText(room, flags, text);
    p.end();
    captionText_ = text;
    captionPicture_ = picture;
    return captionPicture_;
}

void MatrixTile::paintEvent(QPaintEvent* event) {
    // only when the tile is rendered on its own (a grab); on screen the canvas draws it
    QPainter p(this);
    paintOn(p, event->region().intersects(captionArea()));
}

QRect MatrixTile::captionArea() const {
    return routing_.shown ? rect().adjusted(0, 0, 0, -kStripHeight) : rect();
}

void MatrixTile::paintOn(QPainter& p, bool withCaption) {
    const QRect box = rect();
    if (routing_.shown) {
        const QRect strip = stripRect();
        p.drawImage(strip.topLeft(), StripPicture(routing_, strip.width(), devicePixelRatioF()));
    }
    if (!withCaption)
        return; // a routing change: the strip, its part of the frame included, is all

    // the caption with the padding around it, and the frame around the caption
    const QRect above = captionArea();
    p.fillRect(above, fill());
    QRect textArea = box.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    if (routing_.shown)
        textArea.setBottom(above.bottom());
    if (!textArea.isEmpty())
        p.drawPixmap(textArea.topLeft(), caption(textArea.size()));
    const bool locked = routing_.shown && routing_.locked;
    const int w = FrameWidth(locked);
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
    const QPointF inWindow = QPointF(pos()) + event->position();
    emit pointerMoved(inWindow * kTwipsPerPixel);
    QLabel::mouseMoveEvent(event);
}

void MatrixTile::enterEvent(QEnterEvent* event) {
    emit entered(row_);
    QLabel::enterEvent(event);
}

} // namespace rove
