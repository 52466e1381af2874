#pragma once
// Where a destination's three connection markers stand and whether they are shown, as each status
// decoding of the connected state works it out row by row. The rules read the markers' own
// visibility as the previous frame left it, so a row keeps its markers between frames.

#include "link/LinkView.h"

namespace rove {

struct MarkerPlace {
    int left = 0; // twips
    int top = 0;
    bool operator==(const MarkerPlace&) const = default;
};

struct RowMarkers {
    MarkerPlace video, audio1, audio2;
    bool videoShown = false;
    bool audio1Shown = false;
    bool audio2Shown = false;
    bool operator==(const RowMarkers&) const = default;
};

// The crossings a row's markers refer to: X1 of a source's line, Y1 of a destination's line.
struct MarkerReferences {
    int toolbarHeight = 0;
    int sourceX(int source) const;
    int destinationY(int destination) const;
};

// One connected-state decoding for destination row: places the three markers and decides their
// visibility. `offered` is whether the row's markers are on screen at all (the chosen
// destination); a shown marker also needs its layer enabled, and the layer-3 marker a source
// other than the destination's own number.
void PlaceRowMarkers(RowMarkers& row, int destination, const StatusRefresh& refresh,
                     const CrosspointState& state, const MarkerReferences& refs, bool offered);

// The tile's mark "another layer comes from another source": layer 2 or layer 3 differs from the
// video source, in both router modes. (Only the layer-3 marker leaves out a source that is the
// destination's own number.)
bool OtherLayersDiffer(const CrosspointState& state, int destination);

// All markers of a row hidden, as in the waiting state.
void HideRowMarkers(RowMarkers& row);

} // namespace rove
