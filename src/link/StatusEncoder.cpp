/*
 * Turns a router report into the bytes a router sends, and reads the panel part of a received
 * frame back. EncodeStatusFrame writes the marker, then three layers of destination sources, then
 * the panel address, type and rotated map. ReadPanelReport undoes the rotation on a frame without
 * its marker, and ReportOf joins it with the state's decoded sources and locks.
 */
#include "link/StatusEncoder.h"

#include "link/Framing.h"

namespace rove {

namespace {

constexpr std::uint8_t kHigh = 128;
constexpr std::uint8_t kLockedBit = 64;
constexpr std::uint8_t kSourceBits = 63;
constexpr std::uint8_t kSevenBits = 127;
constexpr int kPanelAt = 192; // panel address, counted from 0 in the 290 characters
constexpr int kMapAt = 194;
constexpr int kMapRotation = 32; // the map starts with this slot

// Sets bit 7 so that no character can be taken for the marker; source 5 becomes 133.
char High(int value) {
    return static_cast<char>(static_cast<std::uint8_t>(value) | kHigh);
}

} // namespace

QByteArray EncodeStatusFrame(const RouterReport& report) {
    QByteArray frame;
    frame.reserve(kWireFrameLength);
    frame.append(kFrameMarker);
    for (int layer = 0; layer < kLayers; ++layer) {
        const RowBytes& row = report.sources[static_cast<std::size_t>(layer)];
        for (std::size_t d = 0; d < kDestinations; ++d) {
            int c = row[d] & kSourceBits;
            // The lock rides in bit 6 of the second layer's character: source 5 on a locked
            // destination gives 5 | 64 | 128 = 197, which decoding reads as a1 > 63.
            if (layer == 1 && report.locked[d])
                c |= kLockedBit;
            frame.append(High(c));
        }
    }
    frame.append(High(report.panel.address & kSevenBits));
    frame.append(High(report.panel.type & kSevenBits));
    for (int m = 0; m < kPanelSlots; ++m) {
        // Wire position m carries slot (m + 32) mod kPanelSlots, so m = 0 sends slot 32;
        // ReadPanelReport uses the same formula, so the two are exact inverses.
        const auto slot = static_cast<std::size_t>((m + kMapRotation) % kPanelSlots);
        frame.append(High(report.panel.map[slot] & kSourceBits));
    }
    return frame;
}

PanelReport ReadPanelReport(const QByteArray& statusFrame) {
    PanelReport panel;
    // A frame of another length, such as the watchdog's empty one, gives the default report with
    // address 127.
    if (statusFrame.size() != kStatusFrameLength)
        return panel;
    const auto at = [&](int i) { return static_cast<std::uint8_t>(statusFrame[i]); };
    panel.address = at(kPanelAt) & kSevenBits;
    panel.type = at(kPanelAt + 1) & kSevenBits;
    for (int m = 0; m < kPanelSlots; ++m) {
        const auto slot = static_cast<std::size_t>((m + kMapRotation) % kPanelSlots);
        panel.map[slot] = at(kMapAt + m) & kSourceBits;
    }
    return panel;
}

RouterReport ReportOf(const CrosspointState& state) {
    RouterReport report;
    report.sources = {state.VideoSource, state.Audio1Source, state.Audio2Source};
    report.locked = state.DestinationLocked;
    // The panel comes from the last raw status frame, not from the decoded tables.
    report.panel = ReadPanelReport(state.StatusFrame);
    return report;
}

} // namespace rove
