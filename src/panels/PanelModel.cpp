/*
 * Holds the fixed table of the five panel types and the panel logic run for each status frame.
 * PanelStep takes a 290-byte frame and follows the reported address. It counts consecutive frames
 * for the chosen address up to kPanelPresentFrames, and once the panel is present it copies the
 * reported map and compares it with the editor's map in PanelState. A match clears
 * PanelWriteActive. The editor calls it for each frame and reads PanelState afterwards.
 */
#include "panels/PanelModel.h"

#include "log/Events.h"

namespace rove {

namespace {

constexpr std::array<PanelTypeInfo, kPanelTypes> kTypes{{
    {"32 x 1 ", 32, 1},
    {"48 x 1 ", 48, 1},
    {"16 x 16", 16, 16},
    {"32 x 32", 32, 32},
    {"64 x 32", 64, 32},
}};

// Positions (0-based) of the panel part inside a 290-character status frame.
constexpr int kReportedAddressAt = 192;
constexpr int kReportedTypeAt = 193;
constexpr int kReportedMapAt = 194;
constexpr int kStatusFrameLength = 290;

void AddRange(std::vector<int>& shown, int first, int last) {
    for (int s = first; s <= last; ++s)
        shown.push_back(s);
}

} // namespace

const PanelTypeInfo& PanelType(int type) {
    // An out-of-range type falls back to type 0, so even a bad index yields a usable entry.
    if (type < 0 || type >= kPanelTypes)
        type = 0;
    return kTypes[static_cast<std::size_t>(type)];
}

SlotRole RoleOfSlot(int type, int slot) {
    // Type 4 (64 x 32) puts destinations in slots 32..63; every other type has sources in 0..63
    // and destinations in 64..95.
    if (type == 4)
        return (slot >= 32 && slot <= 63) ? SlotRole::Destination : SlotRole::Source;
    return slot < 64 ? SlotRole::Source : SlotRole::Destination;
}

std::vector<int> SlotsShown(int type) {
    std::vector<int> shown;
    switch (type) {
    case 0:
        AddRange(shown, 0, 31);
        shown.push_back(64);
        break;
    case 1:
        AddRange(shown, 0, 47);
        shown.push_back(64);
        break;
    case 2:
        AddRange(shown, 0, 15);
        AddRange(shown, 64, 79);
        break;
    case 3:
        AddRange(shown, 0, 31);
        AddRange(shown, 64, 95);
        break;
    case 4:
        AddRange(shown, 0, 95);
        break;
    default:
        break;
    }
    return shown;
}

void ResetDefaultMap(PanelMap& map) {
    for (int i = 0; i < 64; ++i)
        map[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    for (int i = 0; i < 32; ++i)
        map[static_cast<std::size_t>(64 + i)] = static_cast<std::uint8_t>(i);
}

void PanelStep(PanelState& panel, const QByteArray& statusFrame) {
    if (!panel.PanelEditorOpen) {
        panel.PanelPresentCount = 0;
        panel.PanelMatches = false;
        panel.PanelReadValid = false;
        return;
    }
    if (statusFrame.size() != kStatusFrameLength)
        return; // a decoded frame is always complete; nothing to take from anything else
    const auto byte = [&](int at) { return static_cast<std::uint8_t>(statusFrame[at]); };

    panel.PanelReportedAddress = byte(kReportedAddressAt) & 127;
    if (panel.PanelReportedAddress != panel.PanelAddress) {
        panel.PanelPresentCount = 0;
        panel.PanelReadValid = false;
    } else if (panel.PanelPresentCount < kPanelPresentFrames) {
        ++panel.PanelPresentCount;
    } else {
        // the panel was already present: compare its map, slot by slot, with the editor's
        panel.PanelMatches = true;
        for (int i = 0; i < kPanelSlots; ++i) {
            const auto value =
                static_cast<std::uint8_t>(byte(kReportedMapAt + (i + 64) % kPanelSlots) & 63);
            panel.PanelReadData[static_cast<std::size_t>(i)] = value;
            if (value != panel.PanelData[static_cast<std::size_t>(i)])
                panel.PanelMatches = false;
        }
        panel.PanelReadValid = true;
        // The done event fires once, on the first matching comparison during a write, because the
        // next line then clears the write flag.
        if (panel.PanelWriteActive && panel.PanelMatches)
            events::PanelWriteDone(panel.PanelAddress);
        if (panel.PanelWriteActive)
            panel.PanelWriteActive = !panel.PanelMatches; // the panel holds the map: write done
    }
}

int ReportedPanelType(const QByteArray& statusFrame) {
    if (statusFrame.size() != kStatusFrameLength)
        return -1;
    return static_cast<std::uint8_t>(statusFrame[kReportedTypeAt]) & 127;
}

} // namespace rove
