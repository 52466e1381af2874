/*
 * Lays out a routing strip's middle. The number tries its bold type sizes from the largest down
 * and keeps the first where padlock, number and dot together fit StripMiddle. The group is then
 * placed left to right, centred in the middle.
 */
#include "matrix/StripLayout.h"

#include "matrix/DestinationButtons.h"

#include <QFontMetricsF>

namespace rove {

namespace {
constexpr qreal kPadlockWidth = 6;
constexpr qreal kPadlockHeight = 8;
constexpr qreal kDotSize = 5;
constexpr qreal kSpacing = 1;
// pixel sizes of the number's type, tried in turn until the strip's middle holds everything
constexpr int kNumberSizes[] = {9, 8, 7, 6};
} // namespace

StripLayout LayOutStrip(int width, int source, bool locked, bool dot) {
    StripLayout layout;
    layout.numberText = QString::number(source + 1);
    const QRect middle = StripMiddle(width);
    // Each optional part brings its own one-pixel gap. With both shown: 6 + 1 + 1 + 5 = 13 pixels.
    const qreal fixed = (locked ? kPadlockWidth + kSpacing : 0) + (dot ? kSpacing + kDotSize : 0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    qreal numberWidth = 0;
    // If no size fits, the last size (6) stays and the group is wider than the middle.
    for (int size : kNumberSizes) {
        font.setPixelSize(size);
        numberWidth = QFontMetricsF(font).horizontalAdvance(layout.numberText);
        if (fixed + numberWidth <= middle.width())
            break;
    }
    layout.numberFont = font;
    const qreal total = fixed + numberWidth;
    // For a 30-pixel middle and a 20-pixel group, x is the middle's left edge plus 5. An
    // overflowing group starts at the left edge instead of before it.
    qreal x = middle.left() + std::max<qreal>(0, (middle.width() - total) / 2);
    const qreal centreY = kStripHeightPixels / 2.0;
    if (locked) {
        layout.padlock = QRectF(x, centreY - kPadlockHeight / 2, kPadlockWidth, kPadlockHeight);
        x += kPadlockWidth + kSpacing;
    }
    // The rectangle spans the full strip height, so text centred in it is centred vertically.
    layout.number = QRectF(x, 0, numberWidth, kStripHeightPixels);
    x += numberWidth;
    if (dot)
        layout.dot = QRectF(x + kSpacing, centreY - kDotSize / 2, kDotSize, kDotSize);
    return layout;
}

} // namespace rove
