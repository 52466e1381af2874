#pragma once
// Cuts command frames out of the bytes that arrive from the application. A frame is the
// marker 31 and the 290 characters after it; a marker that comes early starts a new frame
// and the incomplete one is discarded.

#include "Wire.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rovesim {

using Clock = std::chrono::steady_clock;

// Where the link stood when a frame's marker arrived, so that the frame can be matched to
// the status frame it answers.
struct ArrivalStamp {
    Clock::time_point time;
    long statusFramesSent = 0;         // status frames whose last character had gone out
    Clock::time_point lastStatusEnd{}; // when the last of them finished
};

struct ReceivedFrame {
    Frame frame{};
    ArrivalStamp marker;
};

class CommandReader {
public:
    // Feeds received bytes; complete 291-byte blocks are appended to out.
    void Feed(const std::uint8_t* data, std::size_t size, const ArrivalStamp& stamp,
              std::vector<ReceivedFrame>& out);

    long StrayBytes() const { return stray_; }
    long IncompleteFrames() const { return incomplete_; }

private:
    ReceivedFrame current_;
    int filled_ = 0; // bytes of current_ so far; 0 = waiting for a marker
    long stray_ = 0;
    long incomplete_ = 0;
};

} // namespace rovesim
