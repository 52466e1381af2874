#include "Transmitter.h"

#include <algorithm>
#include <cmath>

namespace rovesim {

bool Transmitter::Chance(double p) {
    if (p <= 0)
        return false;
    return static_cast<double>(rng_() >> 11) * 0x1.0p-53 < p;
}

void Transmitter::BeginFrame(const Frame& frame) {
    queue_.clear();
    queuePos_ = 0;
    ++counters_.framesStarted;
    if (Chance(faults_.garbageRate)) {
        const auto count = 1 + static_cast<int>(rng_() % 16);
        for (int i = 0; i < count; ++i)
            queue_.push_back(static_cast<std::uint8_t>(rng_()));
        counters_.garbageChars += count;
    }
    queue_.insert(queue_.end(), frame.begin(), frame.end());
    // A real line drops what the receiver does not take; so does this one, frame by frame.
    queueUnsent_ = line_.WaitingForReader() > kUnreadLimit;
    if (queueUnsent_)
        ++counters_.framesUnread;
}

void Transmitter::Pump(Clock::time_point now, const std::function<Frame()>& nextFrame,
                       const std::function<void(Clock::time_point)>& frameSent) {
    if (Silent(now)) {
        if (queuePos_ > 0 && queuePos_ < queue_.size() && !queueUnsent_)
            ++counters_.framesCut;
        queue_.clear();
        queuePos_ = 0;
        resync_ = true;
        return;
    }
    if (resync_) {
        lineStart_ = now;
        lineChars_ = 0;
        resync_ = false;
    }

    const double elapsed = std::chrono::duration<double>(now - lineStart_).count();
    const auto due = static_cast<long>(std::floor(elapsed * kLineCharsPerSecond * rate_));
    long count = due - lineChars_;
    // If the loop was held up, skip the line time that was missed rather than burst: at most
    // one frame or 20 ms of characters go out at once.
    const long burst =
        std::max<long>(kFrameLength, std::lround(kLineCharsPerSecond * rate_ * 0.020));
    if (count > burst) {
        lineChars_ += count - burst;
        count = burst;
    }

    chunk_.clear();
    int framesEnded = 0;
    for (long i = 0; i < count; ++i) {
        if (queuePos_ >= queue_.size())
            BeginFrame(nextFrame());
        std::uint8_t c = queue_[queuePos_++];
        ++lineChars_;
        const bool last = queuePos_ == queue_.size();
        if (queueUnsent_)
            continue;
        if (Chance(faults_.dropRate)) {
            ++counters_.charsDropped;
        } else {
            if (Chance(faults_.corruptRate)) {
                c = static_cast<std::uint8_t>(c ^ (1u << (rng_() % 8)));
                ++counters_.charsCorrupted;
            }
            chunk_.push_back(c);
        }
        if (last)
            ++framesEnded;
    }
    if (chunk_.empty() && framesEnded == 0)
        return;

    const ssize_t written = chunk_.empty() ? 0 : line_.Write(chunk_.data(), chunk_.size());
    if (written > 0)
        counters_.charsWritten += written;
    if (written < static_cast<ssize_t>(chunk_.size())) {
        // Buffer full: the frames in this chunk did not get out whole; drop the rest of the
        // current one rather than wait.
        counters_.framesCut += framesEnded + (queuePos_ < queue_.size() ? 1 : 0);
        queueUnsent_ = true;
        return;
    }
    const Clock::time_point sentAt = Clock::now();
    for (int i = 0; i < framesEnded; ++i) {
        ++counters_.framesSent;
        frameSent(sentAt);
    }
}

} // namespace rovesim
