#pragma once
// The main window's client area: it paints the background picture behind the two tile bands and
// reports pointer moves and clicks on the background in window twips. Every element of the
// matrix is a child of it, placed in twips from its top-left corner.

#include <QWidget>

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
    int toolbarHeight_ = 0;
};

} // namespace rove
