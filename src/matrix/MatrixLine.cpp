/*
 * Keeps a matrix line's ends in twips and turns them, through the canvas's zoom, into a widget
 * rectangle inside the canvas's line holder. Each change of place, colour or visibility asks the
 * canvas to draw the old and the new pixels again.
 */
#include "matrix/MatrixLine.h"

#include "matrix/MatrixCanvas.h"

#include <QPainter>

namespace rove {

MatrixLine::MatrixLine(int index, MatrixCanvas* canvas)
    : QWidget(canvas->lineHolder()), index_(index), canvas_(canvas) {
    setObjectName(QStringLiteral("My_Line_") + QString::number(index));
    setAttribute(Qt::WA_TransparentForMouseEvents); // clicks reach the tile or window below
    canvas->addLine(this);
}

void MatrixLine::setLine(const TwipsLine& line) {
    line_ = line;
    place();
}

void MatrixLine::zoomChanged() {
    place();
}

void MatrixLine::setLineWidth(int pixels) {
    width_ = std::max(1, pixels);
    place();
}

void MatrixLine::setColour(const QColor& colour) {
    if (colour == colour_)
        return;
    colour_ = colour;
    repaintOnCanvas(geometry());
}

void MatrixLine::setVisible(bool visible) {
    if (visible == !isHidden())
        return;
    QWidget::setVisible(visible);
    // This calls the canvas directly rather than repaintOnCanvas, because a line that has just
    // been hidden must still clear its pixels.
    canvas_->update(geometry()); // the holder sits at the canvas's corner: the same pixels
}

void MatrixLine::repaintOnCanvas(const QRect& place) {
    if (!isHidden())
        canvas_->update(place);
}

void MatrixLine::place() {
    const MatrixZoom& zoom = canvas_->zoom();
    const QPoint from = zoom.at(line_.x1, line_.y1);
    const QPoint to = zoom.at(line_.x2, line_.y2);
    const int width = zoom.pixels(width_);
    const int half = width / 2;
    // Equal x ends make a vertical line. The thickness is centred by half, so width 3 at x 100
    // covers 99 to 101, and the +1 takes in both ends.
    const QRect place = from.x() == to.x() // vertical
                            ? QRect(from.x() - half, std::min(from.y(), to.y()), width,
                                    std::abs(to.y() - from.y()) + 1)
                            : QRect(std::min(from.x(), to.x()), from.y() - half,
                                    std::abs(to.x() - from.x()) + 1, width);
    if (place == geometry())
        return;
    // The old pixels are queued before the move and the new ones after it, so nothing of the
    // previous place stays on the canvas.
    repaintOnCanvas(geometry());
    setGeometry(place);
    repaintOnCanvas(place);
}

void MatrixLine::paintEvent(QPaintEvent*) {
    // only when the line is rendered on its own; on screen the canvas draws it
    QPainter(this).fillRect(rect(), colour_);
}

} // namespace rove
