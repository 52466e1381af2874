#pragma once
// A push button whose caption wraps onto several lines, centred, and is clipped to the button:
// the panel editor's buttons are small squares that carry names and two- or three-word texts.
// Its background is the palette's Button colour.

#include <QColor>
#include <QPushButton>

namespace rove {

class WrapButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrapButton(const QString& text, QWidget* parent = nullptr);

    void setBackground(const QColor& colour);
    QColor background() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace rove
