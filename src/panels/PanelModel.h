#pragma once
// The control panel button map: five panel types, 96 slots, and the shared state through which
// the panel editor, the status decoding and the command frame cooperate.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace rove {

inline constexpr int kPanelSlots = 96;
inline constexpr int kPanelTypes = 5;
inline constexpr int kPanelAddresses = 32;
// Address asked for once the editor has been closed.
inline constexpr int kPanelAddressNone = 127;
// A panel counts as present after this many consecutive frames report its address.
inline constexpr int kPanelPresentFrames = 5;

using PanelMap = std::array<std::uint8_t, kPanelSlots>;

enum class SlotRole { Source, Destination };

struct PanelTypeInfo {
    const char* listText; // as the editor's type list shows it, seven characters
    int sourceButtons;
    int destinationButtons;
};

// Type index 0..4 as the editor's list and the router's report number them.
const PanelTypeInfo& PanelType(int type);

// Source or destination button, by the panel type.
SlotRole RoleOfSlot(int type, int slot);

// The slots a panel of this type has buttons for, in ascending order.
std::vector<int> SlotsShown(int type);

struct PanelState {
    PanelMap PanelData{};     // the editor's map, values 0..63
    PanelMap PanelReadData{}; // the addressed panel's map as last reported, in slot order
    int PanelAddress = 0;     // 0..31 while the editor is open, 127 once closed
    int PanelReportedAddress = 0;
    int PanelPresentCount = 0; // 0..5
    bool PanelMatches = false;
    bool PanelWriteActive = false;
    bool PanelEditorOpen = false;
    int PanelEditIndex = 0;
    // PanelReadData holds the map of the panel at PanelAddress, taken by a comparison since the
    // panel was last seen present. The frame that makes a panel present is not compared, so a
    // read before the next frame would otherwise take another panel's (or no panel's) map.
    bool PanelReadValid = false;

    bool present() const { return PanelPresentCount >= kPanelPresentFrames; }
    // The panel is present and its reported map may be read into the editor.
    bool readable() const { return present() && PanelReadValid; }
};

// Slot i holds i for i = 0..63 and slot 64 + i holds i for i = 0..31.
void ResetDefaultMap(PanelMap& map);

// The panel step of one status frame decoded in the connected state: follows the reported
// address, counts presence and compares the reported map with the editor's. A matching panel
// ends a write in progress. The caller refreshes the editor (do_writeCP) afterwards.
void PanelStep(PanelState& panel, const QByteArray& statusFrame);

// The reported panel type (character 194, low 7 bits), or -1 without a full frame.
int ReportedPanelType(const QByteArray& statusFrame);

} // namespace rove
