// The whole cost of a status frame with the main window shown on a real window system: the
// receive event (framing, decoding, the answer and the window's refresh) and the painting that
// follows, for frames that change nothing and for frames that change every route on every layer.
// Run it on an X display with a window manager, for example a private Xvfb with openbox:
//   tests/support/run-on-desktop build/bench/bench_main_window [seconds [steady|changing]]
// (naming one kind of frame runs that one alone at the line rate, for a profiler)
// Prints per frame the median and 99th percentile of the time and of the processor time, the
// paint events a frame causes, and the process's share of a core with frames at the line rate.

#include "BenchReport.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

using namespace rove;
using namespace rove::test;
using namespace rove::bench;

namespace {

// A 291-character frame at 38 400 baud with 11 bits a character.
constexpr double kLineFrameMs = 291.0 * 11.0 * 1000.0 / 38400.0;

// Counts the paint events of every widget of the application.
class PaintCounter final : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    long long paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Runs the event loop for a while; unlike QTest::qWait it wakes only for events.
void RunFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

using FrameSource = std::function<const QByteArray&(int n)>;

// Frame n of a router whose every route changes every frame: 64 frames in turn.
std::vector<QByteArray> ChangingFrames() {
    std::vector<QByteArray> frames;
    for (std::size_t n = 0; n < 64; ++n) {
        RowBytes video{}, audio1{}, audio2{};
        for (std::size_t i = 0; i < 64; ++i) {
            video[i] = static_cast<std::uint8_t>((i + n) % 64);
            audio1[i] = static_cast<std::uint8_t>((i * 3 + n) % 64);
            audio2[i] = static_cast<std::uint8_t>((i * 7 + n) % 64);
        }
        RowFlags locked{};
        locked[n % 64] = true;
        frames.push_back(StatusFrameOf(video, audio1, audio2, locked));
    }
    return frames;
}

// Every frame on its own: the receive event, then the painting it asked for.
void PerFrame(WindowFixture& f, const char* what, const FrameSource& frame, int count) {
    PaintCounter counter;
    std::vector<long long> wall, cpu, receive, paint;
    QElapsedTimer clock;
    for (int n = 0; n < count; ++n) {
        const QByteArray& status = frame(n);
        const long long cpuBefore = ThreadCpuNs();
        clock.start();
        f.frame(status);
        const long long cpuReceived = ThreadCpuNs();
        QCoreApplication::processEvents(); // the refresh's paints
        wall.push_back(clock.nsecsElapsed());
        const long long cpuPainted = ThreadCpuNs();
        cpu.push_back(cpuPainted - cpuBefore);
        receive.push_back(cpuReceived - cpuBefore);
        paint.push_back(cpuPainted - cpuReceived);
        f.link.line.written.clear();
    }
    std::printf("%s: %.2f paint events a frame\n", what, double(counter.paints) / count);
    Report("  time a frame", wall, "frames");
    Report("  processor time a frame", cpu, "frames");
    Report("    of it the receive event and refresh", receive, "frames");
    Report("    of it the painting", paint, "frames");
}

// Frames at the line rate for a while; the process's processor time over the time that passed.
void AtLineRate(WindowFixture& f, const char* what, const FrameSource& frame, int seconds) {
    int n = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(static_cast<int>(kLineFrameMs + 0.5));
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (frame)
            f.frame(frame(n++));
        f.link.line.written.clear();
    });
    QElapsedTimer clock;
    const long long cpuBefore = ProcessCpuNs();
    clock.start();
    timer.start();
    RunFor(seconds * 1000);
    timer.stop();
    const double wallNs = double(clock.nsecsElapsed());
    const double cpuNs = double(ProcessCpuNs() - cpuBefore);
    std::printf("%-44s %6.3f %% of a core over %d s (%d frames, %.1f us of processor time "
                "a frame)\n",
                what, 100.0 * cpuNs / wallNs, seconds, n, n ? cpuNs / n / 1000.0 : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QString(argv[1]).toInt()) : 20;
    // "steady" or "changing" runs that one at the line rate alone, for a profiler
    const QString only = argc > 2 ? QString(argv[2]) : QString();
    std::printf("platform %s, a frame every %.1f ms at the line rate\n",
                qPrintable(QGuiApplication::platformName()), kLineFrameMs);

    WindowFixture f;
    FormMainWindow& w = f.start();
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) {
        std::fprintf(stderr, "the main window was not shown\n");
        return 1;
    }
    w.setSelectedSource(4);
    w.setSelectedDestination(8);
    const std::vector<QByteArray> changing = ChangingFrames();
    f.connectTo(changing[0]);
    if (!f.link.link.isConnected()) {
        std::fprintf(stderr, "the link did not connect\n");
        return 1;
    }
    RunFor(500); // the window painted and settled

    const FrameSource steady = [&](int) -> const QByteArray& { return changing[0]; };
    const FrameSource moving = [&](int n) -> const QByteArray& {
        return changing[std::size_t(n) % changing.size()];
    };
    if (only.isEmpty()) {
        PerFrame(f, "routes steady", steady, 2000);
        PerFrame(f, "every route changing every frame", moving, 2000);
        f.frame(changing[0]);
        RunFor(200);
    }

    std::printf("share of a core, frames at the line rate:\n");
    if (only.isEmpty())
        AtLineRate(f, "  no frames (the window alone)", {}, seconds);
    if (only.isEmpty() || only == QLatin1String("steady"))
        AtLineRate(f, "  routes steady", steady, seconds);
    if (only.isEmpty() || only == QLatin1String("changing"))
        AtLineRate(f, "  every route changing every frame", moving, seconds);
    return 0;
}
