// bench_gateway's SW-P-08 mode: CLIENTS SW-P-08 clients on loopback, one desk, and one more
// SW-P-08 client that routes destination 1 on level 0 to another source every 250 ms. Prints:
// - ACK delay: from a client's interrogate leaving it (the time just before its send, whose
//   data ends with the ETX) to the ACK reaching its socket (the kernel's receive time); every
//   client interrogates once a second, the clients spread over the second, one frame waiting
//   at a time as Companion does;
// - 04 fan-out: from the router's report to each client's 04 of the new route. The report's
//   time is the kernel's receive time of the desk's status frame that first shows the route:
//   the desks' server passes the router's frame on at the moment the session tells every
//   server of the report, so both servers start from the same instant; the figure is each
//   client's kernel receive time of its 04 less that (negative where the SW-P-08 thread was
//   first). Also the spread from the first client's 04 to the last's;
// - the gateway's share of a core and its memory per client.
// Times are of the system's real-time clock, as the kernel stamps received data. This process
// runs at nice 10, as the clients would on computers of their own.
//
//   build/bench/bench_gateway CLIENTS [seconds] swp08

#include "BenchGateway.h"
#include "BenchLoop.h"
#include "BenchModes.h"
#include "BenchReport.h"
#include "ProcessStats.h"
#include "Swp08Client.h"
#include "TimedDesk.h"
#include "TimedReceive.h"

#include <QTimer>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <time.h>

namespace rove::bench {

namespace {

qint64 RealtimeNs() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// An SW-P-08 client on a timed loopback socket that acknowledges every frame and times what it
// receives by the kernel's clock.
class TimedSwp08Client {
public:
    // a 04 of destination 1, level 0 (source 0-based), received at receivedNs
    std::function<void(int source, qint64 receivedNs)> onConnected;
    std::vector<long long>* ackDelays = nullptr;

    TimedSwp08Client() {
        socket_.onRead = [this](const char* data, qsizetype size, qint64 receivedNs) {
            read(data, size, receivedNs);
        };
    }
    bool connectTo(quint16 port) { return socket_.connectTo(port); }
    // Sends a message, timed until its ACK; false while one still waits for its ACK.
    bool ask(const QByteArray& message) {
        if (sentNs_ != 0)
            return false;
        const QByteArray frame = test::Swp08Frame(message);
        sentNs_ = RealtimeNs();
        return socket_.send(frame);
    }
    quint64 frames = 0, naks = 0;

private:
    void read(const char* data, qsizetype n, qint64 receivedNs) {
        in_.append(data, n);
        QByteArray acks;
        test::ReadSwp08(in_, [&](test::Swp08Event e, const QByteArray& m) {
            if (e == test::Swp08Event::Ack && sentNs_ != 0) {
                if (ackDelays)
                    ackDelays->push_back(receivedNs - sentNs_);
                sentNs_ = 0;
            } else if (e == test::Swp08Event::Nak) {
                ++naks;
            } else if (e == test::Swp08Event::Frame) {
                ++frames;
                acks += QByteArray("\x10\x06", 2);
                if (m.size() == 5 && m[0] == 0x04 && m[1] == 0 && m[3] == 0 && onConnected)
                    onConnected(static_cast<std::uint8_t>(m[4]), receivedNs);
            }
        });
        if (!acks.isEmpty())
            socket_.send(acks);
    }

    TimedSocket socket_;
    QByteArray in_;
    qint64 sentNs_ = 0;
};

int RunSwp08(int clients, int seconds) {
    const quint16 port = UnusedPort(), deskPort = UnusedPort();
    BenchGateway bench;
    if (!bench.start(
            {"--swp08-port", QString::number(port), "--desk-port", QString::number(deskPort)},
            std::max(clients + 2, 256)))
        return 1;
    const qint64 pid = bench.pid();
    setpriority(PRIO_PROCESS, 0, 10);

    // the desk: when the router's report of each route reached the desks' server's clients
    std::map<int, qint64> reportNs; // source (1-based, as the desk reads it) -> kernel time
    TimedDesk desk;
    for (int i = 0; i < 100 && !desk.connectTo(deskPort); ++i)
        RunEventLoop(100);
    desk.onRoute = [&](int source, qint64 receivedNs) { reportNs[source - 1] = receivedNs; };
    RunEventLoop(15000, [&] { return desk.frames() > 0; });
    if (desk.frames() == 0) {
        std::fprintf(stderr, "the gateway did not serve the router\n");
        return 1;
    }
    const long rssBefore = ResidentKiB(pid);

    std::vector<long long> ackDelays, fanOut, spread;
    std::map<int, std::vector<qint64>> connectedNs; // source -> the clients' 04 times
    std::vector<std::unique_ptr<TimedSwp08Client>> all;
    for (int i = 0; i <= clients; ++i) { // the last one routes
        auto c = std::make_unique<TimedSwp08Client>();
        if (!c->connectTo(port)) {
            std::fprintf(stderr, "client %d cannot connect\n", i + 1);
            return 1;
        }
        if (i < clients) {
            c->ackDelays = &ackDelays;
            c->onConnected = [&](int source, qint64 ns) { connectedNs[source].push_back(ns); };
        }
        all.push_back(std::move(c));
    }
    TimedSwp08Client& router = *all.back();
    RunEventLoop(500);
    const long rssClients = ResidentKiB(pid);

    // each change's figures are taken when the next is asked for (the last after the run)
    int change = 0, source = 0;
    const auto settle = [&] {
        const auto times = connectedNs.find(source);
        const auto report = reportNs.find(source);
        if (times != connectedNs.end() && report != reportNs.end() && !times->second.empty()) {
            for (const qint64 t : times->second)
                fanOut.push_back(t - report->second);
            const auto [first, last] =
                std::minmax_element(times->second.begin(), times->second.end());
            if (int(times->second.size()) == clients)
                spread.push_back(*last - *first);
        }
        connectedNs.erase(source);
        reportNs.erase(source);
    };
    QTimer routes;
    QObject::connect(&routes, &QTimer::timeout, [&] {
        settle();
        ++change;
        source = 1 + change % 63; // never 0, which the router starts with
        router.ask(test::Bytes({0x02, 0x00, 0x00, 0x00, source}));
    });
    int next = 0;
    quint64 skipped = 0;
    QTimer interrogate;
    QObject::connect(&interrogate, &QTimer::timeout, [&] {
        const int i = next++ % clients;
        if (!all[std::size_t(i)]->ask(test::Bytes({0x01, 0x00, 0x00, i % 64})))
            ++skipped;
    });
    const double cpuBefore = ProcessCpuSeconds(pid);
    routes.start(250);
    if (clients > 0)
        interrogate.start(std::max(1, 1000 / clients));
    RunEventLoop(seconds * 1000);
    routes.stop();
    interrogate.stop();
    const double cpu = ProcessCpuSeconds(pid) - cpuBefore;
    RunEventLoop(300);
    settle();

    quint64 naks = 0, frames = 0;
    for (const auto& c : all) {
        naks += c->naks;
        frames += c->frames;
    }
    std::printf("gateway benchmark: %d SW-P-08 clients, %d s, a route every 250 ms\n", clients,
                seconds);
    Report("  ACK delay, interrogate sent to ACK", ackDelays, "frames");
    std::printf("  (%llu interrogates skipped while one waited for its ACK)\n",
                static_cast<unsigned long long>(skipped));
    Report("  04, router's report (desk) to each client", fanOut, "04s");
    Report("  04, first client to last", spread, "changes");
    std::printf("  frames to the clients: %llu, NAKs: %llu\n",
                static_cast<unsigned long long>(frames), static_cast<unsigned long long>(naks));
    std::printf("  gateway CPU: %.3f s over %d s (%.2f %% of a core)\n", cpu, seconds,
                100.0 * cpu / seconds);
    std::printf("  gateway memory: %ld KiB with one desk, %ld KiB with %d clients more "
                "(%.1f KiB each)\n",
                rssBefore, rssClients, clients + 1,
                double(rssClients - rssBefore) / double(clients + 1));
    bench.stop();
    return 0;
}

const BenchMode kSwp08("swp08", RunSwp08);

} // namespace

} // namespace rove::bench
