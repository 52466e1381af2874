#pragma once
// Sends status frames one after another at the line rate: the characters go out in small
// chunks as the time for them comes, so the application sees frames arrive in pieces as
// over a real line. Faults can be injected: silence, dropped, corrupted and extra characters.

#include "CommandReader.h"
#include "Line.h"
#include "Wire.h"

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace rovesim {

struct Faults {
    double dropRate = 0;    // chance that a character is lost
    double corruptRate = 0; // chance that a character has one bit flipped
    double garbageRate = 0; // chance that a few random characters come before a frame
};

struct TransmitCounters {
    long framesStarted = 0;
    long framesSent = 0;   // last character went out
    long framesUnread = 0; // not sent: the application was not reading
    long framesCut = 0;    // broken off by silence or a full buffer
    long charsWritten = 0;
    long charsDropped = 0;
    long charsCorrupted = 0;
    long garbageChars = 0;
};

class Transmitter {
public:
    // Characters the application may leave unread before whole frames are dropped: ten
    // frames, the size of the application's receive buffer.
    static constexpr int kUnreadLimit = 10 * kFrameLength;

    Transmitter(Line& line, std::uint64_t seed) : line_(line), rng_(seed) {}

    void SetRate(double factor) {
        rate_ = factor;
        resync_ = true;
    }
    double Rate() const { return rate_; }
    void SetFaults(const Faults& faults) { faults_ = faults; }
    const Faults& CurrentFaults() const { return faults_; }
    void SilenceUntil(Clock::time_point until) { silentUntil_ = until; }
    bool Silent(Clock::time_point now) const { return now < silentUntil_; }
    const TransmitCounters& Counters() const { return counters_; }

    // Sends every character that is due by now. nextFrame gives the next status frame when
    // one begins; frameSent is told when the last character of a frame has gone out.
    void Pump(Clock::time_point now, const std::function<Frame()>& nextFrame,
              const std::function<void(Clock::time_point)>& frameSent);

private:
    bool Chance(double p);
    void BeginFrame(const Frame& frame);

    Line& line_;
    std::mt19937_64 rng_;
    double rate_ = 1.0;
    Faults faults_;
    Clock::time_point silentUntil_{};

    bool resync_ = true;            // restart the line clock at the next pump
    Clock::time_point lineStart_{}; // the line clock: characters due since lineStart_
    long lineChars_ = 0;

    std::vector<std::uint8_t> queue_; // garbage, if any, then the frame
    std::size_t queuePos_ = 0;
    bool queueUnsent_ = false; // the rest of the queue goes nowhere
    std::vector<std::uint8_t> chunk_;
    TransmitCounters counters_;
};

} // namespace rovesim
