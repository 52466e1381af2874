#include "link/Requests.h"

#include "log/Events.h"

namespace rove {

namespace {

bool IsRow(int n) {
    return n >= 0 && n <= kLastRow;
}

constexpr std::uint8_t kSourceBits = 63;
constexpr std::uint8_t kReleasedBit = 64;

} // namespace

void RequestConnection(CrosspointState& state, int s, int d) {
    if (!IsRow(s) || !IsRow(d))
        return;
    events::RouteRequested(state, s, d);
    const auto source = static_cast<std::uint8_t>(s);
    const auto dest = static_cast<std::size_t>(d);
    if (state.VideoEnabled) {
        state.VideoRequest[dest] = source;
        state.VideoPending[dest] = true;
    }
    if (state.Audio1Enabled) {
        state.Audio1Request[dest] = source;
        state.Audio1Pending[dest] = true;
    }
    if (!state.Audio2Enabled)
        return;
    if (state.AvRs422Mode) {
        // data ports are one to one: whoever held s or d lets go of it
        for (std::size_t i = 0; i < kDestinations; ++i) {
            const int held = state.Audio2Request[i] & kSourceBits;
            if (held == s || held == d)
                state.Audio2Request[i] = static_cast<std::uint8_t>(i + kReleasedBit);
        }
        // the port d asked for until now goes back to itself
        const auto y = static_cast<std::size_t>(state.Audio2Request[dest] & kSourceBits);
        state.Audio2Request[y] = static_cast<std::uint8_t>(y);
    }
    state.Audio2Request[dest] = source;
    state.Audio2Pending[dest] = true;
}

void ToggleLockRequest(CrosspointState& state, int d) {
    if (!IsRow(d))
        return;
    const auto i = static_cast<std::size_t>(d);
    state.LockRequest[i] = !state.LockRequest[i];
    events::LockToggleRequested(state, d);
}

bool RequestUndo(CrosspointState& state, int d) {
    if (!IsRow(d))
        return false;
    const auto i = static_cast<std::size_t>(d);
    if (state.DestinationLocked[i])
        return false;
    state.UndoCountdown[i] = kUndoFrames; // also restarts a countdown that is running
    events::UndoRequested(d);
    return true;
}

} // namespace rove
