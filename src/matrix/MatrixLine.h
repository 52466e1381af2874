#pragma once
// One of the 128 matrix lines (My_Line): 0..63 the horizontal line of a destination row,
// 64..127 the vertical line of a source column. Its ends are kept in matrix twips, its width in
// pixels at the designed size, with a colour; the canvas's zoom makes them pixels.
//
// The line is a widget for its name, its place and whether it is shown (isHidden), but the
// canvas draws it, over the tiles and under every other element. Showing a widget on screen has
// the application ask the window system where the pointer is, a round trip that the chosen
// destination's lines would make at every frame while its routes change; so the lines live in a
// holder that is never on screen, and tell the canvas what to draw again.

#include "matrix/MatrixGeometry.h"

#include <QColor>
#include <QWidget>

namespace rove {

class MatrixCanvas;

class MatrixLine final : public QWidget {
    Q_OBJECT
public:
    MatrixLine(int index, MatrixCanvas* canvas);

    int index() const { return index_; }
    void setLine(const TwipsLine& line);
    const TwipsLine& line() const { return line_; }
    int x1() const { return line_.x1; }
    int y1() const { return line_.y1; }

    // Placed again after the canvas's zoom changed.
    void zoomChanged();
    void setLineWidth(int pixels);
    int lineWidth() const { return width_; }
    void setColour(const QColor& colour);
    QColor colour() const { return colour_; }

    // Shown or hidden: isHidden() tells which; the canvas draws the shown lines.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    void repaintOnCanvas(const QRect& place);

    int index_;
    MatrixCanvas* canvas_;
    TwipsLine line_;
    int width_ = 1;
    QColor colour_ = Qt::black;
};

} // namespace rove
