#pragma once
// The router's side of the status frame: what a router reports (the source of every destination
// on each layer, the destination locks and one control panel) turned into the 291 bytes it
// sends. The gateway speaks as a router to the desktops behind it with this; the link's own
// decoding reads these bytes back unchanged.

#include "link/CrosspointState.h"
#include "panels/PanelModel.h"

#include <QByteArray>

namespace rove {

inline constexpr int kLayers = 3;
// Address the router reports when no panel's data follow.
inline constexpr int kNoPanelReported = 127;

// One panel as a status frame reports it: its address (0..127; 127 for none), its type
// (0..127; 0..4 are panel types) and its map in slot order (values 0..63).
struct PanelReport {
    int address = kNoPanelReported;
    int type = 0;
    PanelMap map{};

    bool operator==(const PanelReport&) const = default;
};

// Everything a status frame reports.
struct RouterReport {
    std::array<RowBytes, kLayers> sources{}; // per layer, per destination, 0..63
    RowFlags locked{};
    PanelReport panel;

    bool operator==(const RouterReport&) const = default;
};

// The marker 31 and 290 characters, every one with bit 7 set: the sources (bit 6 of the
// layer-2 character for a lock), the panel address and type, and the map rotated so that
// slot 32 comes first. Only the bits the frame defines are taken from the report: sources and
// map values by their low six bits, address and type by their low seven.
QByteArray EncodeStatusFrame(const RouterReport& report);

// The panel part of a 290-character status frame (without its marker); an empty report for a
// frame of another length.
PanelReport ReadPanelReport(const QByteArray& statusFrame);

// What a router reports, as the link has taken it from the router: the reported sources and
// locks of the state and the panel part of the last status frame.
RouterReport ReportOf(const CrosspointState& state);

} // namespace rove
