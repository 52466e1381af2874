#pragma once
// The command frame that answers each status frame: the wanted crosspoints with their pending
// marks, the undo and lock codes in place of a layer-1 crosspoint, and the panel part.

#include "link/CrosspointState.h"
#include "panels/PanelModel.h"

#include <QByteArray>

namespace rove {

inline constexpr std::uint8_t kLockToggleCode = 40;
inline constexpr std::uint8_t kUndoCodeBase = 32;

// Character of one crosspoint: bit 7 always, bit 6 while the change is pending.
inline char CrosspointCharacter(std::uint8_t request, bool pending) {
    return static_cast<char>(pending ? (request | 192) : ((request & 63) | 128));
}

// 32 + 1 for video + 2 for audio 1 + 4 for audio 2, by the layer enables.
std::uint8_t UndoCode(const CrosspointState& state);

// Builds the 291-character frame from the request state. On the way every destination that is
// not pending follows the router (its request becomes the reported source), a pending flag
// clears once the router reports the requested source, and undo countdowns count down.
QByteArray BuildCommandFrame(CrosspointState& state, const PanelState& panel);

} // namespace rove
