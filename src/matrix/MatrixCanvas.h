#pragma once
// The main window's client area: it paints the background picture behind the two tile bands and
// reports pointer moves and clicks on the background in window twips. Every element of the
// matrix is a child of it, placed in twips from its top-left corner. The background is drawn
// once into a picture and copied from there wherever something above it repaints.

#include <QPixmap>
#include <QWidget>

class QPainter;

namespace rove {

class MatrixCanvas final : public QWidget {
    Q_OBJECT
public:
    explicit MatrixCanvas(QWidget* parent);

    // The toolbar strip's height, for the band panels of the background.
    void setToolbarHeight(int twips);

signals:
    void pointerMoved(QPointF windowTwips);
    void clicked(QPointF windowTwips);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintBackground(QPainter& p) const;

    int toolbarHeight_ = 0;
    QPixmap background_;
    int backgroundToolbarHeight_ = -1;
};

} // namespace rove
