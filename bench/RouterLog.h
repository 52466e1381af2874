#pragma once
// The router simulator's --verbose log as the gateway benchmark reads it: when each route
// changed, on the monotonic clock (the simulator's first line gives its start on it), and
// which request of a desk each change carried out.

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <chrono>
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

} // namespace rove::bench
