#pragma once
// The main window's matrix: it paints the background picture behind the two tile bands, draws the
// tiles on it, and reports pointer moves and clicks on the background in window twips. Every
// element of the matrix is a child of it, placed in twips from its top-left corner. The
// background is drawn once into a picture and copied from there wherever something repaints.
//
// The tiles are widgets of their own for the pointer and the tooltips, but the canvas draws
// them: when every route changes, the 64 destination tiles repaint as one widget, which costs a
// small part of 64 widgets painting themselves. It draws the shown matrix lines over them, which
// it holds in a child that is never on screen (see MatrixLine).

#include "matrix/MatrixZoom.h"

#include <QList>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

class QPainter;

namespace rove {

class MatrixLine;
class MatrixTile;

class MatrixCanvas final : public QWidget {
    Q_OBJECT
public:
    explicit MatrixCanvas(QWidget* parent);

    // The toolbar strip's height, for the band panels of the background.
    void setToolbarHeight(int twips);
    // How large and where the matrix is drawn; the window places the elements by it.
    void setZoom(const MatrixZoom& zoom);
    const MatrixZoom& zoom() const { return zoom_; }

    // A tile the canvas draws, a child of the canvas (its constructor calls this).
    void addTile(MatrixTile* tile);
    // Draws these areas again (canvas pixels): the tiles whose routing changed in one frame.
    void repaintAreas(QList<QRect> areas);
    // A tile appeared, went, moved or changed its size.
    void tilesMoved() { tilesAreaKnown_ = false; }
    // The parent of the matrix lines: hidden, at the canvas's top-left corner.
    QWidget* lineHolder() const { return lineHolder_; }
    // A line the canvas draws while it is shown, a child of lineHolder() (its constructor calls
    // this).
    void addLine(MatrixLine* line);

signals:
    // The pointer's position in matrix twips, and on the screen.
    void pointerMoved(QPointF matrixTwips, QPointF global);
    void clicked(QPointF matrixTwips);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintBackground(QPainter& p) const;

    int toolbarHeight_ = 0;
    MatrixZoom zoom_;
    QList<MatrixTile*> tiles_;
    // Where the shown tiles lie: the background under them is never seen.
    QRegion tilesArea_;
    bool tilesAreaKnown_ = false;
    QWidget* lineHolder_;
    QList<MatrixLine*> lines_;
    QPixmap background_;
    int backgroundToolbarHeight_ = -1;
    MatrixZoom backgroundZoom_;
};

} // namespace rove
