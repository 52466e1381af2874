#pragma once
// The router's side of the command frame: the 291 bytes an application answers with, read back
// into what it asks for. The gateway reads the desktops' command frames with this; it is the
// exact inverse of BuildCommandFrame (CommandFrame.h) for every frame that builder can make,
// and refuses every other block.

#include "link/CrosspointState.h"
#include "link/StatusEncoder.h"
#include "panels/PanelModel.h"

#include <QByteArrayView>
#include <optional>

namespace rove {

// One crosspoint character: the source asked for (0..63) and whether a change is requested.
struct AskedCrosspoint {
    std::uint8_t source = 0;
    bool pending = false;

    bool operator==(const AskedCrosspoint&) const = default;
};

// What the layer-1 character of a destination carries.
enum class LayerOneCode : std::uint8_t { Crosspoint, Undo, LockToggle };

struct AskedDestination {
    // Per layer. The layer-1 entry means something only with LayerOneCode::Crosspoint.
    std::array<AskedCrosspoint, kLayers> layers{};
    LayerOneCode code = LayerOneCode::Crosspoint;
    // With LayerOneCode::Undo: the layers to undo, bit 0 for layer 1 ... bit 2 for layer 3.
    std::uint8_t undoLayers = 0;

    bool operator==(const AskedDestination&) const = default;
};

// The panel part: the address asked for (0..31, or 127 once the editor is closed), the write
// flag and the map in slot order (values 0..63).
struct AskedPanel {
    int address = 0;
    bool writeActive = false;
    PanelMap data{};

    bool operator==(const AskedPanel&) const = default;
};

struct CommandContent {
    std::array<AskedDestination, kDestinations> destinations{};
    AskedPanel panel;

    bool operator==(const CommandContent&) const = default;
};

enum class CommandFrameFault : std::uint8_t {
    None,
    Length,       // not 291 bytes
    Marker,       // the first byte is not 31
    Crosspoint,   // a character without bit 7 that is no layer-1 code (32..40)
    PanelAddress, // an address other than 0..31 and 127, or without bit 7
    WriteFlag,    // neither 128 nor 129
    PanelValue,   // a map value outside 128..191
};

// Reads a command frame (the marker and 290 characters). A block that no application builds
// gives no content; fault, when given, says what was wrong and at, when given, at which byte
// (counted from 0, the marker's byte).
std::optional<CommandContent>
DecodeCommandFrame(QByteArrayView frame, CommandFrameFault* fault = nullptr, int* at = nullptr);

// The frame of one content as BuildCommandFrame lays it out: the inverse of the decoding, for
// the tests and for a gateway that stands in for an application. Out-of-range numbers are cut
// to their bits as the builder cuts them.
QByteArray EncodeCommandFrame(const CommandContent& content);

const char* CommandFrameFaultText(CommandFrameFault fault);

} // namespace rove
