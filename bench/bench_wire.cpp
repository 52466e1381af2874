// The link with its real serial port and timers against the router simulator, connected and
// left running with a request now and then; at the end the simulator's statistics line shows
// how many status frames were answered and the answer latency on the wire.

#include "RealLink.h"
#include "SimulatorProcess.h"

#include <QCoreApplication>
#include <cstdio>

using namespace rove;
using namespace rove::test;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QString(argv[1]).toInt()) : 20;

    SimulatorProcess sim;
    if (!sim.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.errorText()));
        return 1;
    }
    const QString device = sim.device();
    RealLink real(device);
    RouterLink& link = real.link;
    CrosspointState& state = real.state;
    real.load();

    QDeadlineTimer connectBy(5000);
    while (!link.isConnected() && !connectBy.hasExpired())
        QTest::qWait(10);
    if (!link.isConnected()) {
        std::fprintf(stderr, "the link did not connect to the simulator at %s\n",
                     qPrintable(device));
        return 1;
    }
    // the statistics count from here: restart the simulator's view by asking for them now
    std::printf("connected on %s; running %d s\n", qPrintable(device), seconds);
    const QString before = sim.command("stats");

    QDeadlineTimer end{std::chrono::seconds(seconds)};
    int request = 0;
    while (!end.hasExpired()) {
        QTest::qWait(250);
        const auto d = std::size_t(request % 64);
        state.VideoRequest[d] = std::uint8_t((request * 7) % 64);
        state.VideoPending[d] = true;
        ++request;
    }
    std::printf("at connection: %s\n", qPrintable(before));
    std::printf("at the end:    %s\n", qPrintable(sim.stop()));
    std::printf("frames written by the link: %llu\n",
                static_cast<unsigned long long>(link.framesSent()));
    return 0;
}
