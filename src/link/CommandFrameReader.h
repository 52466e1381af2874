#pragma once
// Cutting command frames out of the bytes an application sends, on the router's side of the
// line (the gateway reads each desktop with one). Every frame counts, not only the newest: a
// frame is the marker 31 and the 290 characters after it. No character of a well-formed frame
// is 31, so a marker inside a frame starts a new frame and the broken one is dropped; bytes
// outside any frame are skipped. The reader holds at most one frame's bytes, whatever it is fed.

#include "link/CommandDecoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

namespace rove {

struct CommandReaderCounts {
    quint64 frames = 0;     // well-formed frames handed on
    quint64 malformed = 0;  // complete blocks that DecodeCommandFrame refused
    quint64 broken = 0;     // frames cut short by the next marker
    quint64 strayBytes = 0; // bytes skipped outside any frame
};

class CommandFrameReader {
public:
    using FrameHandler = std::function<void(const CommandContent&)>;
    using FaultHandler = std::function<void(CommandFrameFault fault, int at)>;

    // Feeds the bytes as they came; every well-formed frame completed by them goes to onFrame in
    // order, every refused block to onFault (either may be empty).
    void feed(QByteArrayView bytes, const FrameHandler& onFrame, const FaultHandler& onFault = {});

    const CommandReaderCounts& counts() const { return counts_; }
    // Bytes of the frame being collected (0..290).
    int pending() const { return static_cast<int>(frame_.size()); }

private:
    QByteArray frame_; // the marker and what followed it so far; empty while looking for one
    CommandReaderCounts counts_;
};

} // namespace rove
