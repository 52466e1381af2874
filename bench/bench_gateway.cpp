// rove-vodev-gateway between the router simulator (on a pseudo-terminal, at the line rate) and
// CLIENTS desks on loopback that read every status frame and answer it with an idle command
// frame, as desktops do (with "silent", they only read). Prints, counted after all desks are
// connected:
// - the router's side, from the simulator's statistics: status frames answered and the answer
//   delay (from a frame's last character to its answer's first);
// - fan-out: for each route that changes (with "changing", one every frame), the spread from the
//   first desk's copy of the frame that shows it to the last desk's, by the times the kernel
//   took the copies in (the benchmark's own order of reading the desks does not count);
// - the request path: one desk asks for a route once a second (with "requests", every desk
//   does, each on a place of its own as far as there are places); from a request leaving to
//   its place in a command frame (when the simulator took the frame that carried it out, from
//   its --verbose log), requests lost, and requests that waited longer than one frame period +
//   1 ms + (requests ahead of them / what the line carries); and from the request to the
//   first status frame that shows the route (the round trip);
// - the gateway's cost: its processor time as a share of a core, and its memory (VmRSS) with the
//   desks connected against none, per desk.
// The benchmark's own process runs at a lower priority (nice 10) than the gateway and the
// simulator, as desks on computers of their own would not take the gateway's processor.
//
// A protocol's benchmark (bench/GatewayBench*.cpp) runs instead when the third argument names
// one of its modes.
//
//   build/bench/bench_gateway CLIENTS [seconds (20)] [steady|silent|changing|requests|MODE]

#include "BenchGateway.h"
#include "BenchLoop.h"
#include "BenchModes.h"
#include "BenchReport.h"
#include "ProcessStats.h"
#include "RouterLog.h"
#include "ScriptedDesk.h"
#include "SimulatorProcess.h"
#include "TimedDesk.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QTimer>
#include <cstdio>
#include <limits>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace rove;
using namespace rove::test;
using namespace rove::bench;

namespace {

// The desk that asks for a route once a second and reads every status frame.
struct AskingDesk {
    QTcpSocket socket;
    QByteArray in;
    QByteArray lastFrame;
    qint64 frames = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        QStringList modes{"steady", "silent", "changing", "requests"};
        for (const auto& [name, run] : BenchModes())
            modes << name;
        std::fprintf(stderr, "usage: bench_gateway CLIENTS [seconds] [%s]\n",
                     qPrintable(modes.join(QLatin1Char('|'))));
        return 2;
    }
    const int clients = std::max(0, QString(argv[1]).toInt());
    const int seconds = argc > 2 ? std::max(1, QString(argv[2]).toInt()) : 20;
    const QString mode = argc > 3 ? QString(argv[3]) : QStringLiteral("steady");
    if (const auto it = BenchModes().find(mode); it != BenchModes().end())
        return it->second(clients, seconds);
    const bool changing = mode == QStringLiteral("changing");
    const bool requesting = mode == QStringLiteral("requests");
    const bool silent = mode == QStringLiteral("silent");

    const quint16 port = UnusedPort();
    BenchGateway bench;
    if (!bench.start({"--desk-port", QString::number(port)}, std::max(clients + 2, 256)))
        return 1;
    SimulatorProcess& sim = bench.sim;
    const qint64 pid = bench.pid();
    // in a facility the desks run on computers of their own: this process, which reads all of
    // them here, yields to the gateway and the simulator (started before, at the usual
    // priority) rather than take the processor from them in the middle of a frame's fan-out
    setpriority(PRIO_PROCESS, 0, 10);

    // the asking desk, which also tells when the gateway serves the router: when destination 2
    // shows the source it asked for, its request is done
    std::vector<Asked> asked;
    std::vector<long long> roundTripNs;
    qint64 askedAt = -1;
    int askedSource = 0;
    AskingDesk asker;
    for (int i = 0; i < 100 && asker.socket.state() != QAbstractSocket::ConnectedState; ++i) {
        asker.socket.connectToHost(QHostAddress::LocalHost, port);
        if (!asker.socket.waitForConnected(100))
            RunEventLoop(100);
    }
    QObject::connect(&asker.socket, &QTcpSocket::readyRead, [&] {
        asker.in += asker.socket.readAll();
        while (asker.in.size() >= 291) {
            const qsizetype at = asker.in.indexOf(char(31));
            if (at < 0 || asker.in.size() - at < 291) {
                asker.in = at < 0 ? QByteArray() : asker.in.mid(at);
                break;
            }
            ++asker.frames;
            asker.lastFrame = asker.in.mid(at, 291);
            if (askedAt >= 0 && Reported(asker.lastFrame, 1, 2) == askedSource) {
                roundTripNs.push_back(MonotonicNs() - askedAt);
                askedAt = -1;
            }
            asker.in.remove(0, at + 291);
        }
    });
    RunEventLoop(15000, [&] { return asker.frames > 0; });
    if (asker.frames == 0) {
        std::fprintf(stderr, "the gateway did not serve the router\n");
        return 1;
    }
    const long rssBefore = ResidentKiB(pid);

    // the desks; fan-out: per source of destination 1, the first and last kernel time of a
    // desk's copy of the frame that shows it, and how many desks have it
    struct Seen {
        qint64 first = std::numeric_limits<qint64>::max();
        qint64 last = 0;
        int desks = 0;
    };
    QMap<int, Seen> seen;
    std::vector<long long> spread;
    int change = 0;
    std::vector<std::unique_ptr<TimedDesk>> desks;
    for (int i = 0; i < clients; ++i) {
        auto desk = std::make_unique<TimedDesk>();
        desk->answers = !silent;
        if (!desk->connectTo(port)) {
            std::fprintf(stderr, "desk %d cannot connect\n", i + 1);
            return 1;
        }
        desk->onRoute = [&](int source, qint64 receivedNs) {
            Seen& s = seen[source];
            s.first = std::min(s.first, receivedNs);
            s.last = std::max(s.last, receivedNs);
            if (++s.desks == clients)
                spread.push_back(s.last - s.first);
        };
        desks.push_back(std::move(desk));
    }
    RunEventLoop(10000, [&] {
        for (const auto& d : desks)
            if (d->frames() == 0)
                return false;
        return true;
    });
    const long rssClients = ResidentKiB(pid);

    // request path: the asker asks for another source on destination 2 once a second; with
    // "requests" every desk asks for a place of its own (after the asker's and the changer's)
    // once a second, the desks' asks spread over the second
    // each request asks for another source than the last one asked for its place (two desks
    // share a place where there are more desks than places), so that each changes the route
    QMap<int, int> lastAsked;
    const auto ask = [&](int layer, int destination) {
        const int place = (layer - 1) * 64 + destination - 1;
        const int current = lastAsked.value(
            place,
            asker.lastFrame.size() == 291 ? Reported(asker.lastFrame, layer, destination) : 1);
        const int source = current % 64 + 1;
        lastAsked[place] = source;
        asked.push_back({MonotonicNs(), destination, layer, source});
        return CommandBytes().ask(layer, destination, source).bytes;
    };
    QTimer askOnce;
    QObject::connect(&askOnce, &QTimer::timeout, [&] {
        const QByteArray bytes = ask(1, 2);
        askedSource = asked.back().source;
        askedAt = asked.back().atNs;
        asker.socket.write(bytes);
        asker.socket.flush();
    });
    int nextAsker = 0;
    QTimer desksAsk;
    QObject::connect(&desksAsk, &QTimer::timeout, [&] {
        const int i = nextAsker++ % clients;
        const int place = 2 + i % (kPlacesPerFrame - 2);
        desks[std::size_t(i)]->send(ask(place / 64 + 1, place % 64 + 1));
    });

    // with "changing": destination 1 gets another source every frame, asked for by a desk of
    // its own (the simulator's console would hold up this process while it answers)
    QTcpSocket changer;
    if (changing) {
        changer.connectToHost(QHostAddress::LocalHost, port);
        changer.waitForConnected(5000);
    }
    QTimer routes;
    QObject::connect(&routes, &QTimer::timeout, [&] {
        ++change;
        seen.remove(1 + change % 64); // counted anew from this change on
        changer.write(CommandBytes().ask(1, 1, 1 + change % 64).bytes);
    });
    sim.command(QStringLiteral("reset"));
    const double cpuBefore = ProcessCpuSeconds(pid);
    askOnce.start(1000);
    if (changing)
        routes.start(83);
    if (requesting && clients > 0)
        desksAsk.start(std::max(1, 1000 / clients));
    RunEventLoop(seconds * 1000);
    askOnce.stop();
    routes.stop();
    desksAsk.stop();
    const double cpu = ProcessCpuSeconds(pid) - cpuBefore;
    const qint64 lastAskNs = MonotonicNs();
    RunEventLoop(1000); // the last requests reach the router
    const QMap<QString, QString> stats = Values(sim.command(QStringLiteral("stats")));
    const QByteArray routerLog = sim.takeErrorOutput(); // from its start

    std::printf("gateway benchmark: %d desks %s, %d s, routes %s\n", clients,
                silent ? "reading only" : "answering every frame", seconds,
                changing     ? "changing every frame"
                : requesting ? "asked for by every desk once a second"
                             : "steady");
    const double sent = stats.value("sent").toDouble();
    std::printf("  router side: %s status frames, %.3f %% answered, answer delay median %s ms, "
                "p99 %s ms, max %s ms\n",
                qPrintable(stats.value("sent")),
                sent > 0 ? 100.0 * stats.value("answered").toDouble() / sent : 0.0,
                qPrintable(stats.value("median")), qPrintable(stats.value("p99")),
                qPrintable(stats.value("max")));
    if (changing)
        bench::Report("  fan-out, first to last desk's copy (kernel times)", spread, "changes");
    ReportRequestPath(asked, routerLog, 1e9 / kFramePeriodNs, lastAskNs);
    bench::Report("  request to the route shown (round trip)", roundTripNs, "requests");
    std::printf("  gateway CPU: %.3f s over %d s (%.2f %% of a core)\n", cpu, seconds,
                100.0 * cpu / seconds);
    std::printf("  gateway memory: %ld KiB with one desk, %ld KiB with %d more (%.1f KiB each)\n",
                rssBefore, rssClients, clients,
                clients > 0 ? double(rssClients - rssBefore) / clients : 0.0);
    bench.stop();
    return 0;
}
