#include "matrix/MatrixCanvas.h"

#include "matrix/MatrixGeometry.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace rove {

MatrixCanvas::MatrixCanvas(QWidget* parent) : QWidget(parent) {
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

void MatrixCanvas::paintEvent(QPaintEvent* event) {
    const qreal ratio = devicePixelRatioF();
    if (background_.deviceIndependentSize().toSize() != size() ||
        background_.devicePixelRatio() != ratio || backgroundToolbarHeight_ != toolbarHeight_) {
        background_ = QPixmap(size() * ratio);
        background_.setDevicePixelRatio(ratio);
        QPainter p(&background_);
        paintBackground(p);
        backgroundToolbarHeight_ = toolbarHeight_;
    }
    QPainter p(this);
    const QRect area = event->rect();
    p.drawPixmap(area, background_,
                 QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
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
    const int margin = 75;
    const TwipsRect firstSource = SourceTileRect(0, toolbarHeight_);
    const TwipsRect lastSource = SourceTileRect(63, toolbarHeight_);
    const TwipsRect firstDestination = DestinationTileRect(0, toolbarHeight_);
    const TwipsRect lastDestination = DestinationTileRect(63, toolbarHeight_);
    auto panel = [&](const TwipsRect& first, const TwipsRect& last) {
        const QRectF r(Px(first.left - margin) + 0.5, Px(first.top - margin) + 0.5,
                       Px(last.right() - first.left + 2 * margin),
                       Px(Bottom(last) - first.top + 2 * margin));
        p.drawRoundedRect(r, 5, 5);
    };
    panel(firstSource, lastSource);
    panel(firstDestination, lastDestination);
}

void MatrixCanvas::mouseMoveEvent(QMouseEvent* event) {
    emit pointerMoved(event->position() * kTwipsPerPixel);
    QWidget::mouseMoveEvent(event);
}

void MatrixCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit clicked(event->position() * kTwipsPerPixel);
    QWidget::mousePressEvent(event);
}

} // namespace rove
