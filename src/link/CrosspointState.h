#pragma once
// The routing switcher as the application knows it: per destination and layer the source the
// router reports and the source the application asks for, the lock and undo state, the layer
// enables and the router mode. One instance lives for the whole run; everything touches it from
// the user-interface thread only.

#include <QByteArray>
#include <array>
#include <cstdint>

namespace rove {

inline constexpr int kDestinations = 64;
inline constexpr int kSources = 64;
// A selection value above this means "none".
inline constexpr int kLastRow = 63;

using RowBytes = std::array<std::uint8_t, kDestinations>;
using RowFlags = std::array<bool, kDestinations>;

struct CrosspointState {
    // Sources reported by the router, always 0..63.
    RowBytes VideoSource{};
    RowBytes Audio1Source{};
    RowBytes Audio2Source{};

    // Sources the command frames ask for. Audio2Request may hold 64..127 in the AV_and_RS422
    // mode; the command frame uses only its low six bits.
    RowBytes VideoRequest{};
    RowBytes Audio1Request{};
    RowBytes Audio2Request{};

    // A change was requested and the router has not yet reported the requested source.
    RowFlags VideoPending{};
    RowFlags Audio1Pending{};
    RowFlags Audio2Pending{};

    RowFlags DestinationLocked{};
    RowFlags LockRequest{};
    RowBytes UndoCountdown{};

    bool VideoEnabled = true;
    bool Audio1Enabled = true;
    bool Audio2Enabled = true;
    bool AvRs422Mode = false;
    std::uint8_t SourceCount = 64;
    std::uint8_t DestinationCount = 64;

    // Characters received and not yet consumed, and the last 290-character block cut from them.
    QByteArray RxBuffer;
    QByteArray StatusFrame;
    // Consecutive unchanged status frames seen while waiting, 0..2.
    int StableFrameCount = 0;

    // A routing file read by the open-file command, waiting for the apply delay.
    QByteArray LoadedRouting;
    bool LoadPending = false;
};

} // namespace rove
