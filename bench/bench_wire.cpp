// The application's link on its real serial line and timers against the router simulator, side by
// side with a reference responder in the same run: a minimal program that answers each status
// frame as soon as its last character is in, on a second simulator. Both simulators pace their
// status frames as a 38 400-baud line delivers them (a few characters every 2 ms). Counting
// starts when the application shows "Connected"; the figures are the simulators' own
// statistics (answered frames, delay from a frame's last character to its answer's first).
//
//   build/bench/bench_wire [seconds (20)] [line rate factor (1)]

#include "BenchLoop.h"
#include "RealLink.h"
#include "SimulatorProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMap>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace rove;
using namespace rove::test;
using rove::bench::RunEventLoop;
using rove::bench::Values;

namespace {

// Answers every complete status frame at once with a command frame that echoes the reported
// crosspoints; runs on a thread of its own with a blocking poll, like a small C program.
class ReferenceResponder {
public:
    explicit ReferenceResponder(const QString& device) : device_(device.toLocal8Bit()) {}
    ReferenceResponder(const ReferenceResponder&) = delete;
    ReferenceResponder& operator=(const ReferenceResponder&) = delete;
    ~ReferenceResponder() { stop(); }

    bool start() {
        fd_ = ::open(device_.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0)
            return false;
        termios tio{};
        ::tcgetattr(fd_, &tio);
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B38400);
        ::cfsetospeed(&tio, B38400);
        tio.c_cflag |= CSTOPB | CLOCAL | CREAD;
        ::tcsetattr(fd_, TCSANOW, &tio);
        thread_ = std::thread([this] { run(); });
        return true;
    }
    void stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    void run() {
        QByteArray rx;
        char buffer[4096];
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            rx.append(buffer, qsizetype(n));
            for (;;) {
                const qsizetype marker = rx.indexOf(char(31));
                if (marker < 0) {
                    rx.clear();
                    break;
                }
                if (rx.size() - marker < 291)
                    break;
                answer(rx.mid(marker, 291));
                rx.remove(0, marker + 291);
            }
        }
    }
    void answer(const QByteArray& status) {
        QByteArray command(291, char(128));
        command[0] = char(31);
        for (int i = 1; i <= 192; ++i)
            command[i] = char((quint8(status[i]) & 63) | 128);
        command[193] = char(255); // no panel editor
        [[maybe_unused]] const ssize_t written = ::write(fd_, command.constData(), 291);
    }

    QByteArray device_;
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// "stats sent=1 answered=2 ... median=0.12 p99=0.3 max=0.5" as a map.

// Runs the event loop until done() (looked at every 5 ms, if given) or the time is up.

double ThreadCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Row(const char* what, const QString& app, const QString& reference) {
    bool appOk = false;
    bool refOk = false;
    const double a = app.toDouble(&appOk);
    const double r = reference.toDouble(&refOk);
    QString ratio = QStringLiteral("-");
    if (appOk && refOk && r > 0)
        ratio = QString::number(a / r, 'f', 2);
    std::printf("  %-34s %12s %12s %8s\n", what, qPrintable(app), qPrintable(reference),
                qPrintable(ratio));
}

QString Percent(const QMap<QString, QString>& v) {
    const double sent = v.value(QStringLiteral("sent")).toDouble();
    const double answered = v.value(QStringLiteral("answered")).toDouble();
    return sent > 0 ? QString::number(100.0 * answered / sent, 'f', 3) : QStringLiteral("-");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QString(argv[1]).toInt()) : 20;
    const QString rate = argc > 2 ? QString(argv[2]) : QStringLiteral("1");

    SimulatorProcess appSim;
    SimulatorProcess refSim;
    if (!appSim.start({QStringLiteral("--rate"), rate}) ||
        !refSim.start({QStringLiteral("--rate"), rate})) {
        std::fprintf(stderr, "%s%s\n", qPrintable(appSim.errorText()),
                     qPrintable(refSim.errorText()));
        return 1;
    }
    ReferenceResponder reference(refSim.device());
    if (!reference.start()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(refSim.device()));
        return 1;
    }

    RealLink real(appSim.device());
    RouterLink& link = real.link;
    CrosspointState& state = real.state;
    QElapsedTimer sinceOpen;
    sinceOpen.start();
    real.load();
    // a plain event loop: the test library's waits sleep between their rounds of events
    RunEventLoop(10000, [&] { return link.isConnected(); });
    if (!link.isConnected()) {
        std::fprintf(stderr, "the link did not connect to the simulator at %s\n",
                     qPrintable(appSim.device()));
        return 1;
    }
    const qint64 connectedAfter = sinceOpen.elapsed();
    // from here on both simulators count
    appSim.command(QStringLiteral("reset"));
    refSim.command(QStringLiteral("reset"));
    const double cpuBefore = ThreadCpuSeconds();

    // a request now and then, as an operator would make them
    int request = 0;
    QTimer requests;
    QObject::connect(&requests, &QTimer::timeout, [&] {
        const auto d = std::size_t(request % 64);
        state.VideoRequest[d] = std::uint8_t((request * 7) % 64);
        state.VideoPending[d] = true;
        ++request;
    });
    requests.start(250);
    RunEventLoop(seconds * 1000);
    requests.stop();
    // the routers fall silent, so that the last frame's answer is in before the count
    appSim.command(QStringLiteral("silent 10000"));
    refSim.command(QStringLiteral("silent 10000"));
    RunEventLoop(200);
    const QMap<QString, QString> a = Values(appSim.command(QStringLiteral("stats")));
    const QMap<QString, QString> r = Values(refSim.command(QStringLiteral("stats")));
    const double cpu = ThreadCpuSeconds() - cpuBefore;
    reference.stop();

    std::printf("wire benchmark: %d s at %s x the line rate; \"Connected\" %lld ms after the port "
                "opened; counted from \"Connected\" on\n",
                seconds, qPrintable(rate), static_cast<long long>(connectedAfter));
    std::printf("  %-34s %12s %12s %8s\n", "", "application", "reference", "ratio");
    Row("status frames sent", a.value("sent"), r.value("sent"));
    Row("frames answered", a.value("answered"), r.value("answered"));
    Row("answered (%)", Percent(a), Percent(r));
    Row("answer delay median (ms)", a.value("median"), r.value("median"));
    Row("answer delay p99 (ms)", a.value("p99"), r.value("p99"));
    Row("answer delay max (ms)", a.value("max"), r.value("max"));
    Row("requests routed", a.value("routed"), r.value("routed"));
    std::printf("  link thread CPU: %.3f s over %d s (%.2f %% of a core)\n", cpu, seconds,
                100.0 * cpu / seconds);
    appSim.stop();
    refSim.stop();
    return 0;
}
