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
    canvas_->update(geometry()); // the holder sits at the canvas's corner: the same pixels
}

void MatrixLine::repaintOnCanvas(const QRect& place) {
    if (!isHidden())
        canvas_->update(place);
}

void MatrixLine::place() {
    const int x1 = Px(line_.x1);
    const int y1 = Px(line_.y1);
    const int x2 = Px(line_.x2);
    const int y2 = Px(line_.y2);
    const int half = width_ / 2;
    const QRect place = x1 == x2 // vertical
                            ? QRect(x1 - half, std::min(y1, y2), width_, std::abs(y2 - y1) + 1)
                            : QRect(std::min(x1, x2), y1 - half, std::abs(x2 - x1) + 1, width_);
    if (place == geometry())
        return;
    repaintOnCanvas(geometry());
    setGeometry(place);
    repaintOnCanvas(place);
}

void MatrixLine::paintEvent(QPaintEvent*) {
    // only when the line is rendered on its own; on screen the canvas draws it
    QPainter(this).fillRect(rect(), colour_);
}

} // namespace rove
