#pragma once
// The main window's client area: the matrix canvas over the whole of it but a line along the
// bottom edge, where the status line sits. The two are placed by hand rather than by a layout:
// the status line takes a new text at most once a frame, and in a layout every new text would
// have the window laid out again.
//
// The area zooms with the window: larger than its designed size, it shows the matrix and the
// status line larger by one factor, the largest at which the designed client area fits (never
// less than 1), and the status line's height grows with it.

#include <QSize>
#include <QWidget>

namespace rove {

class ClientArea final : public QWidget {
    Q_OBJECT
public:
    explicit ClientArea(QWidget* parent);

    // The canvas above, and the line at the bottom edge with its own designed height.
    void place(QWidget* canvas, QWidget* bottomLine);
    // The size that the canvas's content and the line need at factor 1, in pixels.
    void setDesignedSize(const QSize& size);
    double zoomFactor() const { return factor_; }

signals:
    // The canvas and the line have been placed (after every change of the area's size).
    void arranged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    QWidget* canvas_ = nullptr;
    QWidget* bottomLine_ = nullptr;
    int lineHeight_ = 0; // designed
    QSize designed_;
    double factor_ = 1.0;
};

} // namespace rove
