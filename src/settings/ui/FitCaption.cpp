/*
 * Widens the designed rectangle to the text's width (the widest word when it wraps) plus margins
 * and frame, then lays the text out at that width to find the height it needs.
 */
#include "settings/ui/FitCaption.h"

#include <QLabel>
#include <QRegularExpression>

#include <algorithm>

namespace rove {

QRect FittedLabelRect(const QLabel* label, const QRect& designed) {
    const QFontMetrics metrics(label->font());
    const QMargins m = label->contentsMargins();
    const int extra = m.left() + m.right() + 2 * label->margin() + 2 * label->frameWidth();
    const int extraHeight = m.top() + m.bottom() + 2 * label->margin() + 2 * label->frameWidth();
    const QString text = label->text();

    int width = 0;
    if (label->wordWrap()) {
        // the longest word decides: the label may wrap at every blank
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (const QString& word : text.split(blanks, Qt::SkipEmptyParts))
            width = std::max(width, metrics.horizontalAdvance(word));
    } else {
        width = metrics.horizontalAdvance(text);
    }
    QRect fitted = designed;
    // Never narrower than designed: a designed width of 33 with text 40 and extra 2 gives 43.
    fitted.setWidth(std::max(designed.width(), width + extra + 1));
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    // Only the width bounds the wrapping; the tall area leaves room for any number of lines.
    const QRect area(0, 0, fitted.width() - extra, 1 << 16);
    const int height = metrics.boundingRect(area, flags, text).height();
    fitted.setHeight(std::max(designed.height(), height + extraHeight));
    return fitted;
}

} // namespace rove
