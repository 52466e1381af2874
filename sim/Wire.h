#pragma once
// Layout of the frames on the router link, seen from the router: status frames go out,
// command frames come in. Both are 291 bytes: the marker 31 and 290 characters.

#include <array>
#include <cstdint>

namespace rovesim {

inline constexpr int kDestinations = 64;
inline constexpr int kSources = 64;
inline constexpr int kLayers = 3;
inline constexpr int kPanelAddresses = 32;
inline constexpr int kPanelTypes = 5;
inline constexpr int kPanelSlots = 96;
inline constexpr std::uint8_t kNoPanel = 127;

inline constexpr std::uint8_t kMarker = 31;
inline constexpr int kFrameLength = 291;
inline constexpr int kBodyLength = kFrameLength - 1;

// Byte offsets in a frame, the marker at offset 0.
inline constexpr int LayerOffset(int layer) {
    return 1 + layer * kDestinations;
}
inline constexpr int kPanelAddressOffset = 193;
inline constexpr int kWriteFlagOffset = 194; // command frame
inline constexpr int kPanelTypeOffset = 194; // status frame
inline constexpr int kPanelMapOffset = 195;

// Status frames carry the panel map rotated: character kPanelMapOffset + m holds this slot.
inline constexpr int StatusSlotAt(int m) {
    return (m + 32) % kPanelSlots;
}

inline constexpr std::uint8_t kHigh = 0x80;      // set in every character but the marker
inline constexpr std::uint8_t kPending = 0x40;   // crosspoint character: requested change
inline constexpr std::uint8_t kLockedBit = 0x40; // status layer-2 character: destination locked
inline constexpr std::uint8_t kSourceMask = 0x3f;

// Layer-1 special codes of a command frame (high bit clear).
inline constexpr std::uint8_t kUndoFirst = 32; // 32..39: undo, bits 0..2 name layers 1..3
inline constexpr std::uint8_t kUndoLast = 39;
inline constexpr std::uint8_t kLockToggle = 40;

inline constexpr std::uint8_t kWriteFlagOn = 129;
inline constexpr std::uint8_t kWriteFlagOff = 128;

// 38 400 baud, 11 bits per character (start, 8 data, 2 stop).
inline constexpr double kLineCharsPerSecond = 38400.0 / 11.0;

using Frame = std::array<std::uint8_t, kFrameLength>;
using PanelMap = std::array<std::uint8_t, kPanelSlots>;

} // namespace rovesim
