/*
 * Splits the byte stream into fixed-length frames that start at the marker byte; current_ and
 * filled_ carry a partial frame from one Feed call to the next.
 */
#include "CommandReader.h"

namespace rovesim {

void CommandReader::Feed(const std::uint8_t* data, std::size_t size, const ArrivalStamp& stamp,
                         std::vector<ReceivedFrame>& out) {
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t c = data[i];
        if (c == kMarker) {
            // An early marker counts the partial frame as incomplete; the frame keeps the stamp of
            // the call in which its marker arrived.
            if (filled_ > 0)
                ++incomplete_;
            current_.frame[0] = c;
            current_.marker = stamp;
            filled_ = 1;
            continue;
        }
        if (filled_ == 0) {
            ++stray_;
            continue;
        }
        current_.frame[static_cast<std::size_t>(filled_++)] = c;
        if (filled_ == kFrameLength) {
            out.push_back(current_);
            filled_ = 0;
        }
    }
}

} // namespace rovesim
