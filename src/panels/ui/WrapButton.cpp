#include "panels/ui/WrapButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace rove {

WrapButton::WrapButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
}

void WrapButton::setBackground(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::Button, colour);
    setPalette(p);
}

QColor WrapButton::background() const {
    return palette().color(QPalette::Button);
}

void WrapButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.setClipRect(contents);
    style()->drawItemText(&painter, contents, Qt::AlignCenter | Qt::TextWordWrap, option.palette,
                          isEnabled(), caption, QPalette::ButtonText);
}

} // namespace rove
