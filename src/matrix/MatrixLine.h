#pragma once
// One of the 128 matrix lines (My_Line): 0..63 the horizontal line of a destination row,
// 64..127 the vertical line of a source column. Its ends are kept in twips, its width in
// pixels, with a colour.

#include "matrix/MatrixGeometry.h"

#include <QColor>
#include <QWidget>

namespace rove {

class MatrixLine final : public QWidget {
    Q_OBJECT
public:
    MatrixLine(int index, QWidget* parent);

    int index() const { return index_; }
    void setLine(const TwipsLine& line);
    const TwipsLine& line() const { return line_; }
    int x1() const { return line_.x1; }
    int y1() const { return line_.y1; }

    void setLineWidth(int pixels);
    int lineWidth() const { return width_; }
    void setColour(const QColor& colour);
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    int index_;
    TwipsLine line_;
    int width_ = 1;
    QColor colour_ = Qt::black;
};

} // namespace rove
