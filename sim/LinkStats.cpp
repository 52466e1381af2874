/*
 * Counts status frames and command frames and keeps one latency per answered status frame. A
 * command frame is matched by the sent count that Stamp captured when its marker arrived.
 */
#include "LinkStats.h"

#include <algorithm>
#include <cmath>

namespace rovesim {

void LinkStats::StatusFrameSent(Clock::time_point lastCharacter) {
    ++sent_;
    lastSent_ = lastCharacter;
}

void LinkStats::CommandFrame(const ArrivalStamp& marker) {
    ++commands_;
    // Counts at or below sentBefore_ come from before Restart or before any status frame. A second
    // command stamped with the same count answers nothing new.
    if (marker.statusFramesSent <= sentBefore_ || marker.statusFramesSent == answeredFrame_)
        return; // before any status frame (of this count), or that frame is answered already
    answeredFrame_ = marker.statusFramesSent;
    ++answered_;
    const auto delay =
        std::chrono::duration<double, std::milli>(marker.time - marker.lastStatusEnd);
    latencyMs_.push_back(std::max(0.0, delay.count()));
}

void LinkStats::Restart() {
    sentBefore_ = sent_;
    answered_ = 0;
    commands_ = 0;
    latencyMs_.clear();
}

LinkStats::Latency LinkStats::Summary() const {
    Latency result;
    if (latencyMs_.empty())
        return result;
    std::vector<double> sorted = latencyMs_;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    result.any = true;
    result.median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
    // Nearest rank.
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(n)));
    // Nearest rank: with 10 latencies, ceil(9.9) = 10, so p99 is the tenth and largest value.
    result.p99 = sorted[std::max<std::size_t>(rank, 1) - 1];
    result.max = sorted.back();
    return result;
}

} // namespace rovesim
