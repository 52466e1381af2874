/*
 * Computes, in twips, where the source and destination tiles, the matrix lines, the layer buttons
 * and the window edges fall for a given toolbar height. Every position comes from SourceTileRect,
 * which the other functions call with fixed tile numbers such as 0, 3 and 63.
 */
#include "matrix/MatrixGeometry.h"

#include <cmath>

namespace rove {

namespace {
constexpr int kPitch = kTileSize + kTileGap;
constexpr int kFirstColumnLeft = 150;
constexpr int kHalfGap = 300; // between the eighth and the ninth column
constexpr int kBandTop = 200;
constexpr int kBandGap = 300; // between the source and the destination band
constexpr int kWindowMargin = 300;
} // namespace

int Px(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

int NearestEven(double x) {
    const double down = std::floor(x);
    const double fraction = x - down;
    double result = down;
    if (fraction > 0.5)
        result = down + 1;
    else if (fraction == 0.5)
        result = std::fmod(down, 2.0) == 0.0 ? down : down + 1;
    return static_cast<int>(result);
}

TwipsRect SourceTileRect(int row, int toolbarHeight) {
    const int column = row / kRowsPerColumn;
    const int r = row % kRowsPerColumn;
    TwipsRect rect;
    rect.width = kTileSize;
    rect.height = kTileSize;
    rect.top = toolbarHeight + kBandTop + r * kPitch;
    // Row 33 lies in column 8, one tile down, so its left edge is 150 + 8 × 800 + 300 = 6850; the
    // 300 is added once for every row from 32 on.
    rect.left = kFirstColumnLeft + column * kPitch + kHalfGap * (row / 32);
    return rect;
}

TwipsRect DestinationTileRect(int row, int toolbarHeight) {
    const int r = row % kRowsPerColumn;
    TwipsRect rect = SourceTileRect(row, toolbarHeight);
    // Destination rows sit four pitches lower, plus the band gap, so row 0 gets a top of
    // toolbarHeight + 3700.
    rect.top = toolbarHeight + kBandTop + (r + kRowsPerColumn) * kPitch + kBandGap;
    return rect;
}

TwipsLine SourceLine(int source, int toolbarHeight) {
    const TwipsRect tile = SourceTileRect(source, toolbarHeight);
    const int x = tile.left + tile.width / 2;
    // Tile 63 is in the lowest row, so every vertical line ends at the destination band's bottom,
    // toolbarHeight + 6800.
    return {x, Bottom(tile), x, Bottom(DestinationTileRect(63, toolbarHeight))};
}

TwipsLine DestinationLine(int destination, int toolbarHeight) {
    const TwipsRect tile = DestinationTileRect(destination, toolbarHeight);
    const int y = tile.top + tile.height / 2;
    return {DestinationTileRect(0, toolbarHeight).left, y,
            DestinationTileRect(63, toolbarHeight).right(), y};
}

int WindowWidth(int toolbarHeight) {
    const TwipsRect last = SourceTileRect(63, toolbarHeight);
    return last.left + kWindowMargin + last.width;
}

int WindowHeight(int toolbarHeight) {
    const TwipsRect last = DestinationTileRect(63, toolbarHeight);
    return toolbarHeight + last.top + kWindowMargin + last.height;
}

int LayerButtonTop(int toolbarHeight) {
    const int gapTop = Bottom(SourceTileRect(3, toolbarHeight));
    const int gapBottom = DestinationTileRect(0, toolbarHeight).top;
    // Source tile 3 ends at toolbarHeight + 3300 and destination 0 starts at toolbarHeight + 3700;
    // (400 − 375) / 2 is 12 in integer division, so the top is toolbarHeight + 3312.
    return gapTop + (gapBottom - gapTop - kLayerButtonSize) / 2;
}

} // namespace rove
