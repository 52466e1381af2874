// How fast status frames can come while every route changes before the application falls
// behind: the main window shown, with its link on a real serial port against the router
// simulator, at line speed factors given on the command line (a fresh simulator for each). The
// link asks for new sources on every layer of every destination once a frame, so that every
// frame the router sends changes every route. On an X display, for example:
//   tests/support/run-on-desktop build/bench/bench_window_rate [seconds] [factor ...]
// Prints per factor the frames answered after "Connected", the answer latency and the
// application's share of a core (the simulator's own processor time is not counted).

#include "BenchReport.h"
#include "RealLink.h"
#include "RecordingSink.h"
#include "SimulatorProcess.h"
#include "matrix/FormMainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

using namespace rove;
using namespace rove::test;
using namespace rove::bench;

namespace {

constexpr double kLineFrameMs = 291.0 * 11.0 * 1000.0 / 38400.0;

void RunFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A field of the simulator's statistics line, e.g. "sent" or "median".
QString Field(const QString& stats, const char* name) {
    const QRegularExpression field(QStringLiteral("\\b%1=(\\S+)").arg(QLatin1String(name)));
    return field.match(stats).captured(1);
}

// The application as main() wires it, on the simulator's device as port 1.
struct Application {
    explicit Application(const QString& device) : real(device) {
        window = std::make_unique<FormMainWindow>(real.link, real.settings, messages);
    }
    RealLink real;
    RecordingSink messages;
    std::unique_ptr<FormMainWindow> window;
};

// New sources on every layer of every destination, asked for as pending changes.
void RequestNewRoutes(CrosspointState& state, int n) {
    for (std::size_t d = 0; d < 64; ++d) {
        state.VideoRequest[d] = static_cast<std::uint8_t>((d + std::size_t(n)) % 64);
        state.Audio1Request[d] = static_cast<std::uint8_t>((d * 3 + std::size_t(n)) % 64);
        state.Audio2Request[d] = static_cast<std::uint8_t>((d * 7 + std::size_t(n)) % 64);
        state.VideoPending[d] = state.Audio1Pending[d] = state.Audio2Pending[d] = true;
    }
}

bool RunAt(double factor, int seconds) {
    SimulatorProcess sim;
    if (!sim.start({QStringLiteral("--rate"), QString::number(factor)})) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.errorText()));
        return false;
    }
    Application app(sim.device());
    app.window->show();
    QElapsedTimer waited;
    waited.start();
    while (!app.real.link.isConnected() && waited.elapsed() < 10000)
        RunFor(10);
    if (!app.real.link.isConnected()) {
        std::fprintf(stderr, "x%g: the link did not connect to the simulator\n", factor);
        return false;
    }
    const double frameMs = kLineFrameMs / factor;
    int n = 0;
    QTimer change;
    change.setTimerType(Qt::PreciseTimer);
    change.setInterval(std::max(1, static_cast<int>(frameMs + 0.5)));
    QObject::connect(&change, &QTimer::timeout, [&] { RequestNewRoutes(app.real.state, ++n); });
    change.start();
    RunFor(1000); // routes changing before the count starts

    const QString before = sim.command(QStringLiteral("stats"));
    const long long cpuBefore = ProcessCpuNs();
    QElapsedTimer clock;
    clock.start();
    RunFor(seconds * 1000);
    const QString after = sim.command(QStringLiteral("stats"));
    const double wallNs = double(clock.nsecsElapsed());
    const double cpuNs = double(ProcessCpuNs() - cpuBefore);
    change.stop();

    const double sent = Field(after, "sent").toDouble() - Field(before, "sent").toDouble();
    const double answered =
        Field(after, "answered").toDouble() - Field(before, "answered").toDouble();
    const double routed = Field(after, "routed").toDouble() - Field(before, "routed").toDouble();
    std::printf("x%-5g a frame every %6.2f ms: answered %6.0f of %6.0f (%7.3f %%), %5.1f routes "
                "changed a frame, latency median %s p99 %s ms, %6.2f %% of a core (%.0f us a "
                "frame)\n",
                factor, frameMs, answered, sent, sent > 0 ? 100.0 * answered / sent : 0.0,
                sent > 0 ? routed / sent : 0.0, qPrintable(Field(after, "median")),
                qPrintable(Field(after, "p99")), 100.0 * cpuNs / wallNs,
                sent > 0 ? cpuNs / sent / 1000.0 : 0.0);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QString(argv[1]).toInt()) : 10;
    QList<double> factors;
    for (int a = 2; a < argc; ++a)
        factors.append(QString(argv[a]).toDouble());
    if (factors.isEmpty())
        factors = {1, 2, 5, 10, 15, 20, 25, 30};
    std::printf("platform %s, %d s a factor, the simulator's latency over its whole run\n",
                qPrintable(QGuiApplication::platformName()), seconds);
    for (double factor : factors) {
        if (factor <= 0 || !RunAt(factor, seconds))
            return 1;
    }
    return 0;
}
