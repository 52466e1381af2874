/*
 * Draws a push button's caption in the largest point size that fits its contents area with word
 * wrapping, stepping down to a floor and then wrapping anywhere. captionFit computes the font,
 * flags and area and caches them. paintEvent draws the bare button and then the caption with that
 * fit.
 */
#include "panels/ui/WrapButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace rove {

namespace {

// Point sizes tried below the button's own until the caption fits.
constexpr double kSmallestPointSize = 5.0;
// From a 9-point font, the sizes tried are 9, 8.5, …, 5, which is nine tries.
constexpr double kPointStep = 0.5;

bool Fits(const QFont& font, const QRect& area, int flags, const QString& text) {
    const QRect needed = QFontMetrics(font).boundingRect(area, flags, text);
    return needed.width() <= area.width() && needed.height() <= area.height();
}

} // namespace

WrapButton::WrapButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
}

void WrapButton::setPlainText(const QString& caption) {
    setText(caption);
    // Clearing the shortcut keeps a caption containing "&" from becoming a key binding.
    setShortcut(QKeySequence()); // setText took the letter after an "&" as a shortcut
}

void WrapButton::setBackground(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::Button, colour);
    setPalette(p);
}

QColor WrapButton::background() const {
    return palette().color(QPalette::Button);
}

WrapButton::CaptionFit WrapButton::captionFit() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QString caption = text();
    // The cache is reused only when the caption, the contents area and the widget's own font all
    // match the last computation. Any resize or font change redoes the search.
    if (caption == fitText_ && area == fitArea_ && font() == fitBase_)
        return fit_;

    CaptionFit fit;
    fit.area = area;
    fit.font = font();
    fit.flags = Qt::AlignCenter | Qt::TextWordWrap;
    // A font set in pixels reports no point size, so 9 points stands in as the starting size.
    const double own = fit.font.pointSizeF() > 0 ? fit.font.pointSizeF() : 9.0;
    bool fits = false;
    for (double size = own; size >= kSmallestPointSize; size -= kPointStep) {
        fit.font.setPointSizeF(size);
        if (Fits(fit.font, area, fit.flags, caption)) {
            fits = true;
            break;
        }
    }
    if (!fits) {
        // a word longer than the button even in the smallest type: break it anywhere
        fit.font.setPointSizeF(std::min(own, kSmallestPointSize));
        fit.flags = Qt::AlignCenter | Qt::TextWrapAnywhere;
    }
    fitText_ = caption;
    fitArea_ = area;
    fitBase_ = font();
    fit_ = fit;
    return fit;
}

void WrapButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws the frame and background without text, so the caption is not drawn twice.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const CaptionFit fit = captionFit();
    // Clipping to the contents area keeps an oversized wrapped caption from painting over the
    // frame.
    painter.setClipRect(fit.area);
    painter.setFont(fit.font);
    style()->drawItemText(&painter, fit.area, fit.flags, option.palette, isEnabled(), text(),
                          QPalette::ButtonText);
}

} // namespace rove
