#pragma once
// The main window's client area: the matrix canvas over the whole of it but a line along the
// bottom edge, where the status line sits. The two are placed by hand rather than by a layout:
// the status line takes a new text at most once a frame, and in a layout every new text would
// have the window laid out again.

#include <QWidget>

namespace rove {

class ClientArea final : public QWidget {
    Q_OBJECT
public:
    explicit ClientArea(QWidget* parent);

    // The canvas above, and the line at the bottom edge with its own fixed height.
    void place(QWidget* canvas, QWidget* bottomLine);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    QWidget* canvas_ = nullptr;
    QWidget* bottomLine_ = nullptr;
};

} // namespace rove
