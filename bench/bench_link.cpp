// How long the link takes from a received status frame to its answer: framing, decoding in the
// connected state (with the panel step) and building the command frame, on a scripted line.
// Prints the median, 99th percentile and maximum over many receive events.

#include "BenchReport.h"
#include "LinkFakes.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace rove;
using namespace rove::test;
using namespace rove::bench;

namespace {

QByteArray RandomStatusFrame(QRandomGenerator& rng) {
    RowBytes v, a1, a2;
    RowFlags locked;
    for (std::size_t i = 0; i < 64; ++i) {
        v[i] = std::uint8_t(rng.bounded(64));
        a1[i] = std::uint8_t(rng.bounded(64));
        a2[i] = std::uint8_t(rng.bounded(64));
        locked[i] = rng.bounded(8) == 0;
    }
    return StatusFrameOf(v, a1, a2, locked);
}

} // namespace

int main() {
    constexpr int kEvents = 20000;
    QRandomGenerator rng(1);
    std::vector<QByteArray> frames;
    for (int n = 0; n < 64; ++n)
        frames.push_back(OnWire(RandomStatusFrame(rng)));

    LinkFixture f;
    f.panel.PanelEditorOpen = true;
    ResetDefaultMap(f.panel.PanelData);
    f.load();
    f.powerOn.fire();
    for (int n = 0; n < 3; ++n)
        f.line.receive(OnWire(ZeroStatusFrame()));
    if (!f.link.isConnected()) {
        std::fprintf(stderr, "the link did not connect\n");
        return 1;
    }

    std::vector<qint64> oneFrame;
    std::vector<qint64> splitArrival;
    QElapsedTimer clock;
    for (int n = 0; n < kEvents; ++n) {
        const QByteArray& wire = frames[std::size_t(n) % frames.size()];
        f.state.VideoPending[std::size_t(n % 64)] = true; // keep the pending rule busy
        f.line.incoming = wire;
        clock.start();
        f.link.receiveEvent();
        oneFrame.push_back(clock.nsecsElapsed());

        // a frame that arrives with the tail of the previous one in front of it
        f.line.incoming = wire.right(100) + wire;
        clock.start();
        f.link.receiveEvent();
        splitArrival.push_back(clock.nsecsElapsed());
    }
    f.line.written.clear();
    std::printf("receive event to answer (frame, decode, build), connected state:\n");
    Report("one whole frame waiting", oneFrame);
    Report("a partial frame, then a whole one", splitArrival);
    return 0;
}
