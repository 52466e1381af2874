/*
 * Builds the command frame that answers a status frame from the request state: the marker, 64
 * video characters, 64 audio-1 characters, 64 audio-2 characters, then the panel address, the
 * write flag and the panel map. Each crosspoint passes through the pending rule before its
 * character is written, so building a frame also changes the state.
 */
#include "link/CommandFrame.h"
#include "link/Framing.h"

namespace rove {

namespace {

// Keeps a request in step with the router: a destination that is not pending follows the
// reported source; a pending one is done once the router reports what was asked for.
void ApplyPendingRule(std::uint8_t& request, bool& pending, std::uint8_t reported) {
    // For example, with request 5 pending, a report of 5 clears the flag, while a report of 3
    // keeps it pending with request 5.
    if (!pending)
        request = reported;
    else if (request == reported)
        pending = false;
}

void AppendLayer(QByteArray& frame, RowBytes& request, RowFlags& pending, const RowBytes& source) {
    for (std::size_t i = 0; i < kDestinations; ++i) {
        ApplyPendingRule(request[i], pending[i], source[i]);
        frame.append(CrosspointCharacter(request[i], pending[i]));
    }
}

} // namespace

// For example, video and audio 2 enabled with audio 1 off gives 32 + 1 + 4 = 37; every code stays
// in 32..39, below the lock code 40.
std::uint8_t UndoCode(const CrosspointState& state) {
    return static_cast<std::uint8_t>(kUndoCodeBase + (state.VideoEnabled ? 1 : 0) +
                                     (state.Audio1Enabled ? 2 : 0) + (state.Audio2Enabled ? 4 : 0));
}

QByteArray BuildCommandFrame(CrosspointState& state, const PanelState& panel) {
    QByteArray frame;
    frame.reserve(kWireFrameLength);
    frame.append(kFrameMarker);

    const char undoCode = static_cast<char>(UndoCode(state));
    for (std::size_t i = 0; i < kDestinations; ++i) {
        // The rule runs even when an undo or lock code replaces the character, so the request
        // still follows the router.
        ApplyPendingRule(state.VideoRequest[i], state.VideoPending[i], state.VideoSource[i]);
        // An undo countdown wins over a lock request; a countdown of 2 sends the undo code in two
        // frames in a row.
        if (state.UndoCountdown[i] > 0) {
            --state.UndoCountdown[i];
            frame.append(undoCode);
        } else if (state.LockRequest[i]) {
            frame.append(static_cast<char>(kLockToggleCode));
        } else {
            frame.append(CrosspointCharacter(state.VideoRequest[i], state.VideoPending[i]));
        }
    }
    AppendLayer(frame, state.Audio1Request, state.Audio1Pending, state.Audio1Source);
    AppendLayer(frame, state.Audio2Request, state.Audio2Pending, state.Audio2Source);

    // Bit 7 keeps every panel byte off the marker 31; address 127 goes out as 255.
    frame.append(static_cast<char>(panel.PanelAddress | 128));
    frame.append(static_cast<char>(panel.PanelWriteActive ? 129 : 128));
    for (const std::uint8_t value : panel.PanelData)
        frame.append(static_cast<char>(value | 128));
    return frame;
}

} // namespace rove
