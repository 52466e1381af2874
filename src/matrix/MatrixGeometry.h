#pragma once
// The main window's geometry in twips (15 twips per logical pixel): the tile grid, the matrix
// lines, the window size and the places of the single elements. Widgets are placed at
// Px(twips); Qt scales logical pixels for high-density screens.

#include "matrix/Twips.h"

namespace rove {

// TwipsRect, kTwipsPerPixel and Px(int twips) are shared with the panel editor.

// Logical pixels of a position or length in twips that may have a fraction, to the nearest pixel.
int Px(double twips);
// x brought to the nearest integer, halves to the even one (2.5 -> 2, 3.5 -> 4).
int NearestEven(double x);

inline int Bottom(const TwipsRect& r) {
    return r.top + r.height;
}

struct TwipsLine {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

inline constexpr int kTileSize = 700;
inline constexpr int kTileGap = 100;
inline constexpr int kRowsPerColumn = 4;

// Tiles are numbered down each column of four, then across; destination i sits below source i.
TwipsRect SourceTileRect(int row, int toolbarHeight);
TwipsRect DestinationTileRect(int row, int toolbarHeight);

// My_Line(64 + s): vertical, X1 the horizontal centre of source tile s, from that tile down to
// the bottom of the destination band. My_Line(d): horizontal, Y1 the vertical centre of
// destination tile d, across the destination band.
TwipsLine SourceLine(int source, int toolbarHeight);
TwipsLine DestinationLine(int destination, int toolbarHeight);

// Outer window size as the matrix needs it: 13450 wide, 2 x toolbar height + 7100 high. The
// window is taller by the status line at its bottom edge (OuterWindowHeight).
int WindowWidth(int toolbarHeight);
int WindowHeight(int toolbarHeight);
inline constexpr int kStatusLineHeight = 300;
inline constexpr int kStatusLinePadding = 90; // left and right of the text
inline int OuterWindowHeight(int toolbarHeight) {
    return WindowHeight(toolbarHeight) + kStatusLineHeight;
}

// Single elements.
inline constexpr int kToolbarWidth = 2295;
inline constexpr int kToolbarStripHeight = 390; // dummy_toolbar, and the toolbar's own height
inline constexpr int kIndicatorTop = 50;        // LabelPCEnable and the link label
inline constexpr int kIndicatorWidth = 1200;
inline constexpr int kIndicatorHeight = 285;
inline constexpr int kLinkLabelRightMargin = 300;
inline constexpr int kWaitPanelWidth = 4560;
inline constexpr int kWaitPanelHeight = 2310;

// Markers and per-destination buttons.
inline constexpr int kVideoMarkerWidth = 405;
inline constexpr int kVideoMarkerHeight = 375;
inline constexpr int kAudioMarkerWidth = 300;
inline constexpr int kAudioMarkerHeight = 150;
inline constexpr int kDestinationButtonWidth = 300;
inline constexpr int kDestinationButtonHeight = 250;
inline constexpr int kLockButtonLeft = 240;
inline constexpr int kLockRedButtonLeft = 600;
inline constexpr int kUndoButtonLeft = 960;
inline constexpr int kDestinationButtonTop = 2400;

// Layer buttons: 375 square, in the gap between the source and destination bands.
inline constexpr int kLayerButtonSize = 375;
int LayerButtonTop(int toolbarHeight);

} // namespace rove
