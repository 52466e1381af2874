#pragma once
// The router simulator's --verbose log as the gateway benchmark reads it: when each route
// changed, on the monotonic clock (the simulator's first line gives its start on it), which
// request of a desk each change carried out, and the request path reported from it.

#include "BenchReport.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace rove::bench {

// Now on the monotonic clock, in nanoseconds (the simulator's clock).
inline qint64 MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct RouteChange {
    qint64 atNs = 0; // when the router took the command frame that carried it
    int destination = 0;
    int layer = 0;
    int source = 0; // all numbered from 1
    bool used = false;
};

inline std::vector<RouteChange> RouteChanges(const QByteArray& log) {
    static const QRegularExpression start(QStringLiteral("start at (\\d+) ns"));
    static const QRegularExpression change(
        QStringLiteral("^\\[\\s*([0-9.]+)\\] dest (\\d+) layer (\\d+) source (\\d+)$"));
    std::vector<RouteChange> changes;
    qint64 startNs = -1;
    for (const QByteArray& line : log.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (startNs < 0) {
            if (const auto m = start.match(text); m.hasMatch())
                startNs = m.captured(1).toLongLong();
            continue;
        }
        if (const auto m = change.match(text); m.hasMatch())
            changes.push_back({startNs + qint64(m.captured(1).toDouble() * 1e9),
                               m.captured(2).toInt(), m.captured(3).toInt(),
                               m.captured(4).toInt()});
    }
    return changes;
}

// A route a desk asked for, and when; placedNs once a change of the router's log matches it.
struct Asked {
    qint64 atNs = 0;
    int destination = 0;
    int layer = 0;
    int source = 0;
    qint64 placedNs = -1;
    int ahead = 0; // requests asked before it and not yet placed when it was asked
};

// Matches each request, in the order asked, to the first change of its place to its source
// at or after its time.
inline void Place(std::vector<Asked>& asked, std::vector<RouteChange>& changes) {
    for (Asked& a : asked) {
        for (RouteChange& c : changes) {
            if (!c.used && c.atNs >= a.atNs && c.destination == a.destination &&
                c.layer == a.layer && c.source == a.source) {
                c.used = true;
                a.placedNs = c.atNs;
                break;
            }
        }
    }
    for (Asked& a : asked)
        for (const Asked& b : asked)
            if (b.atNs < a.atNs && (b.placedNs < 0 || b.placedNs > a.atNs))
                ++a.ahead;
}

// One frame period at the line rate: 291 characters of 11 bits at 38400 baud.
constexpr double kFramePeriodNs = 291.0 * 11.0 / 38400.0 * 1e9;
// Routes one command frame can carry: every destination on every layer.
constexpr int kPlacesPerFrame = 64 * 3;

// The period that ended with the frame the router took at atNs: from the frame before it, when
// the log shows that one (a frame of its own: a change at least half a period earlier), else
// the nominal period. The router's frames come at the line rate only as long as the machine
// keeps up: a frame that left late stretches the wait of every request it carried.
inline double PeriodBefore(const std::vector<RouteChange>& changes, qint64 atNs) {
    qint64 previous = -1;
    for (const RouteChange& c : changes)
        if (c.atNs <= atNs - qint64(kFramePeriodNs / 2))
            previous = std::max(previous, c.atNs);
    const double period = previous < 0 ? kFramePeriodNs : double(atNs - previous);
    return period > 1.5 * kFramePeriodNs ? kFramePeriodNs : std::max(period, kFramePeriodNs);
}

// The request path from the simulator's log: each request's wait until its place in a command
// frame, the requests lost, and those that waited longer than the bound: one frame period + 1 ms
// + the requests ahead of it at the rate the line carries them, with the nominal period and with
// the real one of the frame that carried it.
inline void ReportRequestPath(std::vector<Asked>& asked, const QByteArray& routerLog,
                              double framesPerSecond, qint64 lastAskNs) {
    std::vector<RouteChange> changes = RouteChanges(routerLog);
    Place(asked, changes);
    const double carriedPerNs = framesPerSecond * kPlacesPerFrame / 1e9;
    std::vector<long long> waits;
    std::vector<long long> emptyQueueWaits;
    int lost = 0;
    int overBound = 0;
    int overRealBound = 0;
    for (const Asked& a : asked) {
        if (a.placedNs < 0) {
            lost += a.atNs <= lastAskNs ? 1 : 0;
            continue;
        }
        const long long wait = a.placedNs - a.atNs;
        waits.push_back(wait);
        if (a.ahead == 0)
            emptyQueueWaits.push_back(wait);
        if (double(wait) > kFramePeriodNs + 1e6 + a.ahead / carriedPerNs)
            ++overBound;
        if (double(wait) > PeriodBefore(changes, a.placedNs) + 1e6 + a.ahead / carriedPerNs)
            ++overRealBound;
    }
    bench::Report("  request to its command frame, queue empty", emptyQueueWaits, "requests");
    bench::Report("  request to its command frame, all", waits, "requests");
    std::printf("  requests: %zu asked, %d lost, %d over one frame period (%.1f ms) + 1 ms + "
                "ahead / %.0f a second; %d over the real period of the frame that carried it "
                "+ 1 ms + ahead\n",
                asked.size(), lost, overBound, kFramePeriodNs / 1e6,
                framesPerSecond * kPlacesPerFrame, overRealBound);
}

} // namespace rove::bench
