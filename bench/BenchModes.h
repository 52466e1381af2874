#pragma once
// The protocols' benchmarks of bench_gateway beside its desks' one: each file of a protocol's
// benchmark (bench/GatewayBench*.cpp) registers its modes by name with a static BenchMode, and
// bench_gateway runs the one its third argument names.

#include <QString>
#include <functional>
#include <map>

namespace rove::bench {

// Runs a benchmark with CLIENTS clients for the seconds given; returns the exit status.
using BenchRun = std::function<int(int clients, int seconds)>;

inline std::map<QString, BenchRun>& BenchModes() {
    static std::map<QString, BenchRun> modes;
    return modes;
}

struct BenchMode {
    BenchMode(const char* name, BenchRun run) {
        BenchModes().emplace(QString::fromLatin1(name), std::move(run));
    }
};

} // namespace rove::bench
