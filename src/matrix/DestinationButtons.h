#pragma once
// Where a destination's lock and undo buttons stand: in its own tile's bottom strip (where the
// tile shows the router's report), at the left end beside the source number, so that the name
// above stays readable. The two lock faces (one toggle) share the first place, the undo button
// takes the second. Places are in pixels, from the tile's own place, so that the buttons meet the
// strip exactly whatever the rounding of the tile's twips.

#include <QRect>

namespace rove {

// The tile's routing strip is 12 pixels high; the buttons fill its height. Two buttons of 8
// pixels leave the middle of the strip, where the source number stands, uncovered.
inline constexpr int kStripHeightPixels = 12;
inline constexpr int kStripButtonWidthPixels = 8;

inline QRect StripButtonRect(const QRect& tile, int slot) {
    return QRect(tile.left() + slot * kStripButtonWidthPixels,
                 tile.top() + tile.height() - kStripHeightPixels, kStripButtonWidthPixels,
                 kStripHeightPixels);
}

inline QRect LockButtonRect(const QRect& tile) {
    return StripButtonRect(tile, 0);
}

inline QRect UndoButtonRect(const QRect& tile) {
    return StripButtonRect(tile, 1);
}

} // namespace rove
