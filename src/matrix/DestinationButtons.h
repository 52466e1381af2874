#pragma once
// Where a destination's lock and undo buttons stand: in its own tile's bottom strip (where the
// tile shows the router's report), so that the name above stays readable. The two lock faces
// (one toggle) share the strip's left end, the undo button takes its right end: two targets of
// a full strip's height, as far apart as the tile allows, so that a pointer that misses one by a
// few pixels never meets the other. Places are in pixels, from the tile's own place, so that the
// buttons meet the strip exactly whatever the rounding of the tile's twips.
//
// The strip's middle, between the two places, holds what the strip shows: the padlock, the
// layer-1 source's number and the dot; StripLayout lays them out there, never under a button.

#include <QRect>

namespace rove {

// The tile's routing strip is 12 pixels high; the buttons are squares of its height.
inline constexpr int kStripHeightPixels = 12;
inline constexpr int kStripButtonPixels = 12;
// The least distance between the two buttons (they stand farther apart on every tile).
inline constexpr int kLeastButtonGap = 4;

inline QRect LockButtonRect(const QRect& tile) {
    return QRect(tile.left(), tile.top() + tile.height() - kStripHeightPixels, kStripButtonPixels,
                 kStripHeightPixels);
}

inline QRect UndoButtonRect(const QRect& tile) {
    return QRect(tile.left() + tile.width() - kStripButtonPixels,
                 tile.top() + tile.height() - kStripHeightPixels, kStripButtonPixels,
                 kStripHeightPixels);
}

// The part of a strip `width` pixels wide (from its left edge) that no button covers.
inline QRect StripMiddle(int width) {
    return QRect(kStripButtonPixels, 0, width - 2 * kStripButtonPixels, kStripHeightPixels);
}

} // namespace rove
