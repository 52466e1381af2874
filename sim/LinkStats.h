#pragma once
// Counts the status frames sent and the command frames that answer them, and measures the
// answer latency: from the last character of a status frame going out to the marker of the
// command frame that answers it coming in.

#include "CommandReader.h"

#include <string>
#include <vector>

namespace rovesim {

class LinkStats {
public:
    void StatusFrameSent(Clock::time_point lastCharacter);
    long StatusFramesSent() const { return sent_ - sentBefore_; }
    ArrivalStamp Stamp(Clock::time_point now) const { return {now, sent_, lastSent_}; }

    // A well-formed command frame arrived. It answers the status frame that was the last one
    // sent when its marker came in, unless that frame was already answered. A frame whose
    // marker came before any status frame was complete answers nothing.
    void CommandFrame(const ArrivalStamp& marker);

    long Answered() const { return answered_; }
    long Commands() const { return commands_; }

    // Counts from now on: the frames, answers and latencies so far are forgotten.
    void Restart();

    struct Latency {
        bool any = false;
        double median = 0, p99 = 0, max = 0;
    };
    Latency Summary() const;

private:
    long sent_ = 0; // numbers the status frames from the start, for matching answers
    long sentBefore_ = 0;
    Clock::time_point lastSent_{};
    long answeredFrame_ = 0; // number of the last status frame answered, 1-based
    long answered_ = 0;
    long commands_ = 0;
    std::vector<double> latencyMs_;
};

} // namespace rovesim
