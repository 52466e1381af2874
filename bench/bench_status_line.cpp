// What the main window's status line costs per status refresh (the link refreshes the window
// about twelve times a second): a refresh whose facts are unchanged, and one whose chosen
// destination's route changed, so that the text is built, fitted and set. Offscreen:
// QT_QPA_PLATFORM=offscreen build/bench/bench_status_line

#include "WindowFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace rove;
using namespace rove::test;

namespace {

void Report(const char* what, std::vector<qint64>& ns) {
    std::sort(ns.begin(), ns.end());
    const auto at = [&](double q) { return double(ns[std::size_t(q * double(ns.size() - 1))]); };
    std::printf("%-40s median %7.2f us  p99 %7.2f us  max %7.2f us  (%zu calls)\n", what,
                at(0.5) / 1000.0, at(0.99) / 1000.0, double(ns.back()) / 1000.0, ns.size());
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    constexpr int kCalls = 20000;
    WindowFixture f;
    FormMainWindow& w = f.start();
    f.connectTo();
    w.setSelectedDestination(9);
    w.setSelectedSource(5);

    std::vector<qint64> unchanged;
    QElapsedTimer clock;
    for (int n = 0; n < kCalls; ++n) {
        clock.start();
        w.refreshStatusLine();
        unchanged.push_back(clock.nsecsElapsed());
    }
    std::vector<qint64> changed;
    for (int n = 0; n < kCalls; ++n) {
        f.link.state.VideoSource[9] = static_cast<std::uint8_t>(n % 64);
        clock.start();
        w.refreshStatusLine();
        changed.push_back(clock.nsecsElapsed());
    }
    Report("status line, nothing changed", unchanged);
    Report("status line, the route changed", changed);
    return 0;
}
