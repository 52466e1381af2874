/*
 * Places the canvas above the bottom line by hand and scales both by one factor; arrange runs on
 * every place, designed-size change and resize, and acts only once both widgets are set.
 */
#include "matrix/ClientArea.h"

#include <algorithm>
#include <cmath>

namespace rove {

ClientArea::ClientArea(QWidget* parent) : QWidget(parent) {
}

void ClientArea::place(QWidget* canvas, QWidget* bottomLine) {
    canvas_ = canvas;
    bottomLine_ = bottomLine;
    lineHeight_ = bottomLine->height();
    arrange();
}

void ClientArea::setDesignedSize(const QSize& size) {
    designed_ = size;
    arrange();
}

void ClientArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void ClientArea::arrange() {
    if (!canvas_ || !bottomLine_)
        return;
    factor_ = 1.0;
    if (!designed_.isEmpty()) {
        // Example: designed 800x600 in a 1200x750 area gives min(1.5, 1.25) = 1.25; a smaller area
        // is clamped to 1.
        factor_ = std::max(1.0, std::min(double(width()) / designed_.width(),
                                         double(height()) / designed_.height()));
    }
    // A 20-pixel designed line at 1.25 becomes 25; never below 1.
    const int line = std::max(1, static_cast<int>(std::lround(lineHeight_ * factor_)));
    if (bottomLine_->height() != line)
        bottomLine_->setFixedHeight(line);
    const int canvasHeight = std::max(0, height() - line);
    canvas_->setGeometry(0, 0, width(), canvasHeight);
    bottomLine_->setGeometry(0, canvasHeight, width(), line);
    emit arranged();
}

} // namespace rove
