// What the panel editor costs the user-interface thread: the refresh after each status frame
// (the panel step and do_writeCP, which the link runs once its answer is on the way) and a full
// layout of the 96 slot buttons. Prints the median, 99th percentile and maximum.

#include "BenchReport.h"
#include "PanelEditorFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace rove;
using namespace rove::test;
using namespace rove::bench;

namespace {

// Runs an action many times, letting the window system paint between runs as it would between
// frames, and times the action alone.
template <class Action> std::vector<qint64> Time(int runs, Action action) {
    std::vector<qint64> ns;
    QElapsedTimer clock;
    for (int n = 0; n < runs; ++n) {
        clock.start();
        action(n);
        ns.push_back(clock.nsecsElapsed());
        QCoreApplication::processEvents();
    }
    return ns;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int kRuns = 5000;

    EditorFixture f;
    f.open();
    f.editor->show();
    EditorFixture::choose(f.address(), 2);
    PanelMap reported{};
    const QByteArray frame = PanelFrame(2, 4, reported);
    f.steps(frame, 7);

    std::printf("panel editor on the user-interface thread:\n");
    std::vector<qint64> present = Time(kRuns, [&](int) { f.step(frame); });
    Report("frame refresh, present, maps differ", present, "runs");

    f.editor->WRITECP_Click();
    std::vector<qint64> writing = Time(kRuns, [&](int) { f.step(frame); });
    Report("frame refresh, writing", writing, "runs");
    f.editor->WRITECP_Click();

    // the panel changes its type every frame: each refresh lays the window out again
    std::vector<qint64> following =
        Time(kRuns / 5, [&](int n) { f.step(PanelFrame(2, n % 2 ? 4 : 3, reported)); });
    Report("frame refresh, type follow with layout", following, "runs");

    std::vector<qint64> layout = Time(kRuns / 5, [&](int) { f.editor->LayoutPanel(); });
    Report("LayoutPanel, 64 x 32", layout, "runs");
    return 0;
}
