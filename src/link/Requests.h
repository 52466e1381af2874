#pragma once
// What the operator's routing commands write into the request tables. None of them touches the
// port: the command frames built after the change carry it to the router.

#include "link/CrosspointState.h"

namespace rove {

// The number of command frames that carry one undo request.
inline constexpr std::uint8_t kUndoFrames = 5;

// A confirmed connection of source s to destination d (both 0..63): on every enabled layer the
// request of d becomes s and is marked pending. In the AV_and_RS422 mode layer 3 carries data
// ports, which are connected one to one: before d takes s, every destination whose data request
// names s or d is released to its own number with bit 6 set, and the port that d asked for
// until now is given back to itself. Out-of-range numbers change nothing.
void RequestConnection(CrosspointState& state, int s, int d);

// The lock toggle of destination d: a requested toggle is withdrawn, otherwise one is requested.
void ToggleLockRequest(CrosspointState& state, int d);

// An undo of destination d's last change, carried by the next kUndoFrames command frames. A
// locked destination cannot be undone: nothing changes. Returns whether the undo was requested.
bool RequestUndo(CrosspointState& state, int d);

} // namespace rove
