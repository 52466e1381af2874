#pragma once
// Cutting status frames out of the received byte stream. A status frame is the 290 characters
// that follow a character 31.

#include <QByteArray>

namespace rove {

inline constexpr char kFrameMarker = 31;
inline constexpr int kStatusFrameLength = 290;
inline constexpr int kWireFrameLength = 291;

struct FrameCut {
    bool cut = false;      // a 290-character block replaced the status frame
    bool accepted = false; // ... and it passed the acceptance test
};

// Appends the received characters to rxBuffer and cuts the newest complete frame into
// statusFrame. Of several complete frames only the newest one is cut; characters before a
// marker that is followed by fewer than 290 characters stay until a complete frame follows;
// a buffer without any marker is emptied. The cut block is accepted when it holds no marker.
FrameCut CutStatusFrame(QByteArray& rxBuffer, const QByteArray& received, QByteArray& statusFrame);

// Whether the receive step has something to do: a marker followed by at least 290 characters
// (a complete frame), or at least 291 characters without any marker (noise, which the framing
// discards). Characters arrive in small pieces; the receive step runs on the piece that
// completes a frame, so that every frame is answered as soon as its last character is in.
bool ReceiveStepDue(const QByteArray& rxBuffer);
// How many more characters the receive step needs before it has something to do: 0 when it is
// due; otherwise the fewest that can make it due (a marker still to come can only move the end
// of a frame later).
int CharactersToReceiveStep(const QByteArray& rxBuffer);

} // namespace rove
