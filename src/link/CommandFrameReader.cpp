#include "link/CommandFrameReader.h"

#include "link/Framing.h"

namespace rove {

void CommandFrameReader::feed(QByteArrayView bytes, const FrameHandler& onFrame,
                              const FaultHandler& onFault) {
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        if (frame_.isEmpty()) {
            // look for a marker; everything before it is stray
            const qsizetype marker = bytes.indexOf(kFrameMarker, i);
            if (marker < 0) {
                counts_.strayBytes += static_cast<quint64>(n - i);
                return;
            }
            counts_.strayBytes += static_cast<quint64>(marker - i);
            frame_.reserve(kWireFrameLength);
            frame_.append(kFrameMarker);
            i = marker + 1;
            continue;
        }
        // take up to the rest of the frame, but stop at a marker: it starts a new frame
        const qsizetype want = std::min<qsizetype>(kWireFrameLength - frame_.size(), n - i);
        const qsizetype marker = bytes.sliced(i, want).indexOf(kFrameMarker);
        if (marker >= 0) {
            ++counts_.broken;
            frame_.clear();
            i += marker; // the marker is taken as a frame's start in the next turn
            continue;
        }
        frame_.append(bytes.sliced(i, want));
        i += want;
        if (frame_.size() < kWireFrameLength)
            return;
        CommandFrameFault fault = CommandFrameFault::None;
        int at = 0;
        const std::optional<CommandContent> content = DecodeCommandFrame(frame_, &fault, &at);
        frame_.clear();
        if (content) {
            ++counts_.frames;
            if (onFrame)
                onFrame(*content);
        } else {
            ++counts_.malformed;
            if (onFault)
                onFault(fault, at);
        }
    }
}

} // namespace rove
