#pragma once
// Where a destination's lock and undo buttons stand: on its own tile, the two lock faces (one
// toggle) in the top-left corner and the undo button in the top-right corner, so that the name
// in the middle and the routing strip at the bottom stay readable.

#include "matrix/MatrixGeometry.h"

namespace rove {

inline TwipsRect LockButtonRect(int destination, int toolbarHeight) {
    const TwipsRect tile = DestinationTileRect(destination, toolbarHeight);
    return {tile.left, tile.top, kDestinationButtonWidth, kDestinationButtonHeight};
}

inline TwipsRect UndoButtonRect(int destination, int toolbarHeight) {
    const TwipsRect tile = DestinationTileRect(destination, toolbarHeight);
    return {tile.right() - kDestinationButtonWidth, tile.top, kDestinationButtonWidth,
            kDestinationButtonHeight};
}

} // namespace rove
