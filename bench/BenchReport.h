#pragma once
// What the benchmarks print: the median, 99th percentile and maximum of a series of times, and
// the processor time a process or thread has used, for shares of a core.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace rove::bench {

// The q-quantile (nearest rank) of a sorted series.
inline double Quantile(const std::vector<long long>& sorted, double q) {
    if (sorted.empty())
        return 0.0;
    return double(sorted[std::size_t(q * double(sorted.size() - 1))]);
}

// One line: median, 99th percentile and maximum, in microseconds.
inline void Report(const char* what, std::vector<long long> ns, const char* unit = "events") {
    std::sort(ns.begin(), ns.end());
    std::printf("%-44s median %8.2f us  p99 %8.2f us  max %8.2f us  (%zu %s)\n", what,
                Quantile(ns, 0.5) / 1000.0, Quantile(ns, 0.99) / 1000.0,
                ns.empty() ? 0.0 : double(ns.back()) / 1000.0, ns.size(), unit);
}

// Processor time in nanoseconds of the whole process (every thread) or of the calling thread.
inline long long CpuNs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}
inline long long ProcessCpuNs() {
    return CpuNs(CLOCK_PROCESS_CPUTIME_ID);
}
inline long long ThreadCpuNs() {
    return CpuNs(CLOCK_THREAD_CPUTIME_ID);
}

} // namespace rove::bench
