#pragma once
// A source or destination tile of the main window: a bordered label whose caption is the name.
// The caption is fitted into the tile (smaller type, then wrapped) so that long names and any
// script stay readable. While the router is connected a destination tile also shows, under the
// name, the number of its layer-1 source, a dot when layer 2 or 3 comes from another source,
// and a padlock with a red frame when the destination is locked.
//
// A name is text, never markup. The tile is a widget for the pointer, the tooltip and its place,
// but the canvas under it draws it (paintOn), so that a frame that changes all 64 routes repaints
// one widget rather than 64. The tile keeps its caption drawn in a picture until the name, the
// caption's room or the screen's pixel ratio change; the routing strips are pictures shared by
// the tiles. A repaint after a routing change copies the strip's picture, which carries its part
// of the frame.

#include <QLabel>
#include <QPixmap>

class QPainter;

namespace rove {

class MatrixCanvas;

class MatrixTile final : public QLabel {
    Q_OBJECT
public:
    enum class Band { Source, Destination };

    struct Routing {
        bool shown = false;
        int layer1Source = 0; // 0-based
        bool otherLayersDiffer = false;
        bool locked = false;
        bool operator==(const Routing&) const = default;
    };

    // A child of the canvas, which draws it.
    MatrixTile(Band band, int row, MatrixCanvas* canvas);

    Band band() const { return band_; }
    int row() const { return row_; }

    // Takes the routing to show and returns the part of the canvas to draw again (empty when
    // nothing changed), for the caller to hand to the canvas with those of the other tiles.
    [[nodiscard]] QRect setRouting(const Routing& routing);
    const Routing& routing() const { return routing_; }

    // The window's zoom (1 at the designed size): the type, the strip and the frame grow with it.
    void setZoom(double zoom);

    // The caption: the name as typed. Use this rather than setText, which would not repaint.
    void setName(const QString& name);

    // What the tile is drawn on: its size in the painter's units, the size of a designed pixel in
    // them (the zoom), and the pixel ratio of the pictures it draws.
    struct Surface {
        QSize size;
        double scale = 1.0;
        qreal ratio = 1.0;
    };
    // Draws the tile with its top-left corner at the painter's origin: the routing strip, and
    // the caption with the rest of the tile when `withCaption` (the painted area reaches into
    // captionArea()). On its own pixels, or on a surface of whole device pixels (a canvas at a
    // fractional pixel ratio draws the tile that way, so that every part of it meets the others
    // and its neighbours exactly).
    void paintOn(QPainter& p, bool withCaption);
    void paintOn(QPainter& p, bool withCaption, const Surface& on);
    double zoom() const { return zoom_; }
    // The part of the tile above the routing strip (all of it while no strip is shown).
    QRect captionArea() const;

signals:
    void clicked(int row);
    void doubleClicked(int row);
    void entered(int row);
    // The pointer's position in matrix twips, and on the screen.
    void pointerMoved(QPointF matrixTwips, QPointF global);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    // The caption drawn into a picture of the area's size, reused while nothing it shows changed.
    const QPixmap& caption(const QSize& area, const Surface& on);
    QColor fill() const;
    Surface surface() const; // the tile's own pixels
    QRect captionArea(const Surface& on) const;
    // The routing strip along the bottom edge.
    static QRect StripRect(const Surface& on);
    // Asks the canvas to draw this part of the tile (in the tile's pixels) again.
    void repaintPart(const QRect& part);
    // The tile appeared, went or moved from `before` (canvas pixels; empty when it appeared).
    void placeOnCanvas(const QRect& before);

    Band band_;
    int row_;
    Routing routing_;
    double zoom_ = 1.0;
    QString captionText_; // what the caption picture shows
    QPixmap captionPicture_;
    double captionScale_ = 1.0;
};

} // namespace rove
