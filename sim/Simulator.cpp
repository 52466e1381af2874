/*
 * Connects a Router to a Line. Receive drains the line through the CommandReader, drops frames
 * that fail Router::WellFormed and hands the rest to the router. Transmit lets the Transmitter
 * pace the router's status frames onto the line. LinkStats stamps each read and each finished
 * status frame, which gives StatsLine its answered count and latency. Log writes to stderr only in
 * verbose mode, with the seconds since the start in front. A planned silence, when one is set,
 * starts once, at the first Transmit after silentAfterMs.
 */
#include "Simulator.h"

#include <cstdio>

namespace rovesim {

namespace {

// Identity wins over a seed; with neither option set the router starts from the Zero pattern.
StartPattern PatternOf(const Options& options) {
    if (options.identity)
        return StartPattern::Identity;
    return options.seed ? StartPattern::Seeded : StartPattern::Zero;
}

// Two decimals for the stats line; snprintf cuts the text at the buffer size rather than run past
// it.
std::string Ms(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

// The transmitter's generator is seeded with the option seed, or 1 without one, XORed with a fixed
// constant, so the same options give the same sequence of faults.
Simulator::Simulator(const Options& options, Line& line, Clock::time_point start)
    : options_(options), line_(line), start_(start), router_(PatternOf(options), options.seed),
      transmitter_(line, options.seed.value_or(1) ^ 0x5bd1e995ULL) {
    transmitter_.SetRate(options.rate);
    transmitter_.SetFaults(options.faults);
    router_.Panels().SetWriteDelay(options.panelWriteDelay);
    // Each configured panel gets its start map from the seed and its own address.
    for (const PanelOption& panel : options.panels)
        router_.Panels().Attach(panel.address, panel.type,
                                PanelBank::StartMap(options.seed, panel.address));
    // A negative silentAfterMs means no planned silence; marking it done keeps Transmit from ever
    // starting one.
    if (options.silentAfterMs < 0)
        plannedSilenceDone_ = true;
    // the start on the system's monotonic clock, so that another program can line up its own
    // times with the log's
    const auto startNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(start_.time_since_epoch()).count();
    Log("start at " + std::to_string(startNs) + " ns of the monotonic clock");
}

void Simulator::Log(const std::string& text) const {
    if (!options_.verbose)
        return;
    // the time since the start to the microsecond: a benchmark places the router's changes by it
    const double t = std::chrono::duration<double>(Clock::now() - start_).count();
    std::fprintf(stderr, "[%12.6f] %s\n", t, text.c_str());
}

void Simulator::Receive(Clock::time_point now) {
    std::uint8_t buffer[4096];
    // Reads until Read returns 0 or less (nothing waiting, or an error); each chunk is fed with
    // the stamp that stats_ gives for now.
    for (;;) {
        const ssize_t n = line_.Read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        reader_.Feed(buffer, static_cast<std::size_t>(n), stats_.Stamp(now), received_);
    }
    // A frame that fails WellFormed is counted as malformed and is neither applied nor counted as
    // a command.
    for (const ReceivedFrame& in : received_) {
        if (!Router::WellFormed(in.frame)) {
            ++malformed_;
            continue;
        }
        stats_.CommandFrame(in.marker);
        for (const std::string& line : router_.Apply(in.frame))
            Log(line);
    }
    received_.clear();
}

void Simulator::Transmit(Clock::time_point now) {
    // Fires once. With silentAfterMs=5000 and silentForMs=300, the first Transmit at or after 5 s
    // silences the line until now+300 ms.
    if (!plannedSilenceDone_ && now - start_ >= std::chrono::milliseconds(options_.silentAfterMs)) {
        plannedSilenceDone_ = true;
        transmitter_.SilenceUntil(now + std::chrono::milliseconds(options_.silentForMs));
        Log("silent for " + std::to_string(options_.silentForMs) + " ms");
    }
    // NextStatusFrame may add lines to log_; they are printed after Pump returns.
    transmitter_.Pump(
        now, [this] { return router_.NextStatusFrame(log_); },
        [this](Clock::time_point sentAt) { stats_.StatusFrameSent(sentAt); });
    for (const std::string& line : log_)
        Log(line);
    log_.clear();
}

std::string Simulator::StatsLine() const {
    const TransmitCounters& tx = transmitter_.Counters();
    const RouterCounters& rc = router_.Counters();
    const LinkStats::Latency latency = stats_.Summary();
    std::string line =
        "stats sent=" + std::to_string(stats_.StatusFramesSent()) +
        " answered=" + std::to_string(stats_.Answered()) +
        " commands=" + std::to_string(stats_.Commands()) +
        " garbled=" + std::to_string(malformed_ + reader_.IncompleteFrames()) +
        " unread=" + std::to_string(tx.framesUnread) + " cut=" + std::to_string(tx.framesCut) +
        " routed=" + std::to_string(rc.routed) + " refused=" + std::to_string(rc.refused) +
        " locks=" + std::to_string(rc.lockToggles) + " undos=" + std::to_string(rc.undos) +
        " panel_writes=" + std::to_string(rc.panelWrites) + " latency_ms";
    // Before any latency sample exists, the three values print as "-".
    if (latency.any)
        line +=
            " median=" + Ms(latency.median) + " p99=" + Ms(latency.p99) + " max=" + Ms(latency.max);
    else
        line += " median=- p99=- max=-";
    return line;
}

} // namespace rovesim
