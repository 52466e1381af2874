#pragma once
// A source or destination tile of the main window: a bordered label whose caption is the name.
// The caption is fitted into the tile (smaller type, then wrapped) so that long names and any
// script stay readable. While the router is connected a destination tile also shows, under the
// name, the number of its layer-1 source, a dot when layer 2 or 3 comes from another source,
// and a padlock with a red frame when the destination is locked.

#include <QLabel>

namespace rove {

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

    MatrixTile(Band band, int row, QWidget* parent);

    Band band() const { return band_; }
    int row() const { return row_; }

    void setRouting(const Routing& routing);
    const Routing& routing() const { return routing_; }

signals:
    void clicked(int row);
    void doubleClicked(int row);
    void entered(int row);
    // The pointer's position in the window, in twips.
    void pointerMoved(QPointF windowTwips);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    QFont fittedFont(const QRect& area, int& flags);

    Band band_;
    int row_;
    Routing routing_;
    // the last fit, reused while the caption and the area stay the same
    QString fitText_;
    QSize fitSize_;
    QFont fitFont_;
    int fitFlags_ = 0;
};

} // namespace rove
