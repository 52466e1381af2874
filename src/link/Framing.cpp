#include "link/Framing.h"

#include <algorithm>

namespace rove {

FrameCut CutStatusFrame(QByteArray& rxBuffer, const QByteArray& received, QByteArray& statusFrame) {
    rxBuffer.append(received);

    qsizetype marker = rxBuffer.indexOf(kFrameMarker);
    if (marker < 0) {
        rxBuffer.clear();
    } else {
        // Skip to the newest marker that still has a complete frame behind it. Work on an
        // offset and drop once, so that a long buffer is not shifted at every marker.
        qsizetype start = 0;
        while (marker >= 0 && rxBuffer.size() - (marker + 1) >= kStatusFrameLength) {
            start = marker + 1;
            marker = rxBuffer.indexOf(kFrameMarker, start);
        }
        if (start > 0)
            rxBuffer.remove(0, start);
    }

    FrameCut result;
    if (rxBuffer.size() >= kStatusFrameLength) {
        statusFrame = rxBuffer.left(kStatusFrameLength);
        rxBuffer.remove(0, kStatusFrameLength);
        result.cut = true;
        result.accepted = !statusFrame.contains(kFrameMarker);
    }
    return result;
}

bool ReceiveStepDue(const QByteArray& rxBuffer) {
    return CharactersToReceiveStep(rxBuffer) == 0;
}

int CharactersToReceiveStep(const QByteArray& rxBuffer) {
    const qsizetype marker = rxBuffer.indexOf(kFrameMarker);
    const qsizetype end = marker < 0 ? kWireFrameLength : marker + 1 + kStatusFrameLength;
    return static_cast<int>(std::max<qsizetype>(0, end - rxBuffer.size()));
}

} // namespace rove
