/*
 * Reads and writes the fixed-length command frame. It holds a marker byte, then one byte per
 * destination for each layer (laid out layer by layer), a panel address, a write flag and the
 * panel map. DecodeCommandFrame checks the bytes in that order, stops at the first one out of
 * range and reports the fault and its byte offset through optional out parameters.
 * EncodeCommandFrame writes the same layout back from a CommandContent.
 */
#include "link/CommandDecoder.h"

#include "link/CommandFrame.h"
#include "link/Framing.h"

namespace rove {

namespace {

// In a crosspoint byte, bit 7 is set, bit 6 marks it pending and bits 0..5 give the source
// (0..63). In an undo code, bits 0..2 give the layers.
constexpr std::uint8_t kHigh = 128;
constexpr std::uint8_t kPendingBit = 64;
constexpr std::uint8_t kSourceBits = 63;
constexpr std::uint8_t kUndoLayerBits = 7;
constexpr std::uint8_t kWriteOn = 129;
constexpr std::uint8_t kWriteOff = 128;
constexpr int kPanelAddressAt = 1 + kLayers * kDestinations; // 193
constexpr int kWriteFlagAt = kPanelAddressAt + 1;
constexpr int kMapAt = kWriteFlagAt + 1;

// 197 (0xC5) gives source 5, pending, and 133 (0x85) gives source 5, not pending. The caller has
// already checked the high bit.
AskedCrosspoint Crosspoint(std::uint8_t c) {
    return AskedCrosspoint{static_cast<std::uint8_t>(c & kSourceBits), (c & kPendingBit) != 0};
}

// The out parameters are written only when they are given.
std::optional<CommandContent> Fail(CommandFrameFault what, int where, CommandFrameFault* fault,
                                   int* at) {
    if (fault)
        *fault = what;
    if (at)
        *at = where;
    return std::nullopt;
}

} // namespace

std::optional<CommandContent> DecodeCommandFrame(QByteArrayView frame, CommandFrameFault* fault,
                                                 int* at) {
    // Length and marker faults are both reported at offset 0.
    if (frame.size() != kWireFrameLength)
        return Fail(CommandFrameFault::Length, 0, fault, at);
    const auto byte = [&](int i) { return static_cast<std::uint8_t>(frame[i]); };
    if (byte(0) != kFrameMarker)
        return Fail(CommandFrameFault::Marker, 0, fault, at);

    CommandContent content;
    for (int layer = 0; layer < kLayers; ++layer) {
        for (int d = 0; d < kDestinations; ++d) {
            // Bytes are laid out by layer: destination d of layer L sits at 1 + L * kDestinations
            // + d.
            const int i = 1 + layer * kDestinations + d;
            const std::uint8_t c = byte(i);
            AskedDestination& dest = content.destinations[static_cast<std::size_t>(d)];
            // A set high bit means a crosspoint on any layer. Only on layer 0 can a byte without
            // it be a code, and dest.layers[0] then keeps its default.
            if (c & kHigh) {
                dest.layers[static_cast<std::size_t>(layer)] = Crosspoint(c);
            } else if (layer == 0 && c == kLockToggleCode) {
                dest.code = LayerOneCode::LockToggle;
            } else if (layer == 0 && c >= kUndoCodeBase && c < kLockToggleCode) {
                dest.code = LayerOneCode::Undo;
                dest.undoLayers = c & kUndoLayerBits;
            } else {
                return Fail(CommandFrameFault::Crosspoint, i, fault, at);
            }
        }
    }

    const std::uint8_t address = byte(kPanelAddressAt);
    // The high bit must be set, and the low seven bits must give an address below kPanelAddresses
    // or be kPanelAddressNone.
    const int asked = address & 127;
    if (!(address & kHigh) || (asked >= kPanelAddresses && asked != kPanelAddressNone))
        return Fail(CommandFrameFault::PanelAddress, kPanelAddressAt, fault, at);
    content.panel.address = asked;
    const std::uint8_t flag = byte(kWriteFlagAt);
    if (flag != kWriteOn && flag != kWriteOff)
        return Fail(CommandFrameFault::WriteFlag, kWriteFlagAt, fault, at);
    content.panel.writeActive = flag == kWriteOn;
    for (int k = 0; k < kPanelSlots; ++k) {
        const std::uint8_t c = byte(kMapAt + k);
        // A map value needs the high bit set and the pending bit clear: 0x8A gives 10, while 0xCA
        // and 0x0A fault.
        if ((c & (kHigh | kPendingBit)) != kHigh)
            return Fail(CommandFrameFault::PanelValue, kMapAt + k, fault, at);
        content.panel.data[static_cast<std::size_t>(k)] = c & kSourceBits;
    }
    // On success, at is left as the caller passed it.
    if (fault)
        *fault = CommandFrameFault::None;
    return content;
}

QByteArray EncodeCommandFrame(const CommandContent& content) {
    QByteArray frame;
    frame.reserve(kWireFrameLength);
    frame.append(kFrameMarker);
    for (int layer = 0; layer < kLayers; ++layer) {
        for (const AskedDestination& dest : content.destinations) {
            // A code takes the place of the layer-0 byte only; the other layers are still written
            // from dest.layers.
            if (layer == 0 && dest.code == LayerOneCode::Undo) {
                // Only the low three bits of undoLayers are kept, the bits the decoder reads.
                frame.append(static_cast<char>(kUndoCodeBase + (dest.undoLayers & kUndoLayerBits)));
            } else if (layer == 0 && dest.code == LayerOneCode::LockToggle) {
                frame.append(static_cast<char>(kLockToggleCode));
            } else {
                const AskedCrosspoint& x = dest.layers[static_cast<std::size_t>(layer)];
                frame.append(CrosspointCharacter(x.source & kSourceBits, x.pending));
            }
        }
    }
    // The address is masked to seven bits and given the high bit the decoder requires; its range
    // is not checked here.
    frame.append(static_cast<char>((content.panel.address & 127) | kHigh));
    frame.append(static_cast<char>(content.panel.writeActive ? kWriteOn : kWriteOff));
    // Each value is masked to six bits, with the high bit set and the pending bit clear, the form
    // the decoder accepts.
    for (const std::uint8_t value : content.panel.data)
        frame.append(static_cast<char>((value & kSourceBits) | kHigh));
    return frame;
}

const char* CommandFrameFaultText(CommandFrameFault fault) {
    switch (fault) {
    case CommandFrameFault::None:
        return "no fault";
    case CommandFrameFault::Length:
        return "not 291 bytes";
    case CommandFrameFault::Marker:
        return "no marker 31 first";
    case CommandFrameFault::Crosspoint:
        return "a crosspoint character out of range";
    case CommandFrameFault::PanelAddress:
        return "a panel address out of range";
    case CommandFrameFault::WriteFlag:
        return "a write flag other than 128 or 129";
    case CommandFrameFault::PanelValue:
        return "a panel map value out of range";
    }
    // Reached only for a value outside the enum's named ones.
    return "unknown fault";
}

} // namespace rove
