#include "matrix/ClientArea.h"

#include <algorithm>

namespace rove {

ClientArea::ClientArea(QWidget* parent) : QWidget(parent) {
}

void ClientArea::place(QWidget* canvas, QWidget* bottomLine) {
    canvas_ = canvas;
    bottomLine_ = bottomLine;
    arrange();
}

void ClientArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void ClientArea::arrange() {
    if (!canvas_ || !bottomLine_)
        return;
    const int line = bottomLine_->height();
    const int canvasHeight = std::max(0, height() - line);
    canvas_->setGeometry(0, 0, width(), canvasHeight);
    bottomLine_->setGeometry(0, canvasHeight, width(), line);
}

} // namespace rove
