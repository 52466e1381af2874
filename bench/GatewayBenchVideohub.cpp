// The gateway's Videohub servers between the router simulator and CLIENTS Videohub clients on
// loopback, spread over the three levels (client i on level i % 3).
//
// "videohub": a desk on the router's own frames (the changer) asks every 500 ms for another
// source on destination 1 of all three layers; the router reports the three in one status
// frame. The reference is the time the kernel took in the status frame showing it at a desk
// that reads the router's frames (a TimedDesk on the gateway's desk server, which passes the
// router's report on in the same step that tells the Videohub servers); each Videohub
// client's time is when the kernel took in its "VIDEO OUTPUT ROUTING:" line for output 0.
// Prints the spread of (client - reference) over every client and change, and how many clients
// saw every change. Target: p99 within 5 ms.
//
// "videohub-idle": the clients, each with its prelude read, only ping every 15 s (spread over
// the 15 s); prints the gateway's processor time as a share of a core, over the same time
// before the clients connected (the link alone) and with them. Target: < 2 % of a core.
//
//   build/bench/bench_gateway 250 20 videohub
//   build/bench/bench_gateway 250 60 videohub-idle

#include "BenchGateway.h"
#include "BenchLoop.h"
#include "BenchModes.h"
#include "BenchReport.h"
#include "ProcessStats.h"
#include "ScriptedDesk.h"
#include "TimedDesk.h"
#include "TimedReceive.h"

#include <QTimer>
#include <memory>
#include <sys/resource.h>
#include <vector>

using namespace rove;
using namespace rove::bench;

namespace {

// A Videohub client on a plain non-blocking socket: reads the lines as they come and takes the
// kernel's receive time of each read.
class TimedVideohub {
public:
    bool preludeEnded = false; // the full prelude, with the router
    qint64 acks = 0;
    // output 0 shows `source` (0-based) in a chunk the kernel took in at receivedNs
    std::function<void(int source, qint64 receivedNs)> onOutputZero;

    TimedVideohub() {
        socket_.onRead = [this](const char* data, qsizetype size, qint64 receivedNs) {
            read(data, size, receivedNs);
        };
    }
    bool connectTo(quint16 port) { return socket_.connectTo(port); }
    void send(const QByteArray& text) { socket_.send(text); }

private:
    void read(const char* data, qsizetype n, qint64 receivedNs) {
        in_.append(data, n);
        qsizetype end = 0;
        while ((end = in_.indexOf('\n')) >= 0) {
            const QByteArray line = in_.left(end);
            in_.remove(0, end + 1);
            if (line.isEmpty())
                block_.clear();
            else if (block_.isEmpty())
                block_ = line;
            else if (block_ == "VIDEO OUTPUT ROUTING:" && line.startsWith("0 ") && preludeEnded &&
                     onOutputZero)
                onOutputZero(line.mid(2).toInt(), receivedNs);
            else if (block_ == "VIDEOHUB DEVICE:" && line == "Device present: true")
                present_ = true;
            if (line == "END PRELUDE:" && present_)
                preludeEnded = true;
            if (line == "ACK")
                ++acks;
        }
    }

    TimedSocket socket_;
    QByteArray in_;
    QByteArray block_;
    bool present_ = false;
};

struct Setup {
    BenchGateway bench;
    quint16 deskPort = UnusedPort();
    quint16 base = 0;
    std::vector<std::unique_ptr<TimedVideohub>> clients;

    bool start(int clientCount) {
        base = UnusedPort();
        if (!bench.start({"--desk-port", QString::number(deskPort), "--videohub-port",
                          QString::number(base)},
                         std::max(clientCount + 2, 256)))
            return false;
        // the clients run on computers of their own in a facility: this process yields to the
        // gateway and the simulator
        setpriority(PRIO_PROCESS, 0, 10);
        return true;
    }
    bool connectClients(int n) {
        for (int i = 0; i < n; ++i) {
            auto c = std::make_unique<TimedVideohub>();
            if (!c->connectTo(quint16(base + i % 3))) {
                std::fprintf(stderr, "Videohub client %d cannot connect\n", i + 1);
                return false;
            }
            clients.push_back(std::move(c));
        }
        RunEventLoop(15000, [&] {
            for (const auto& c : clients)
                if (!c->preludeEnded)
                    return false;
            return true;
        });
        for (const auto& c : clients)
            if (!c->preludeEnded) {
                std::fprintf(stderr, "a Videohub client got no prelude with the router\n");
                return false;
            }
        return true;
    }
};

int RunRoutes(int clientCount, int seconds) {
    Setup s;
    if (!s.start(clientCount))
        return 1;
    TimedDesk reference;
    for (int i = 0; i < 100 && !reference.connectTo(s.deskPort); ++i)
        RunEventLoop(100);
    RunEventLoop(15000, [&] { return reference.frames() > 0; });
    if (reference.frames() == 0 || !s.connectClients(clientCount)) {
        std::fprintf(stderr, "the gateway did not serve the router\n");
        return 1;
    }
    s.bench.sim.command(QStringLiteral("reset"));
    RunEventLoop(500);

    int asked = 0;          // the source (0-based) asked for last
    qint64 referenceNs = 0; // when the reference desk's copy showed it
    std::vector<qint64> seenNs(s.clients.size(), 0);
    std::vector<long long> delays;
    int changes = 0, complete = 0;
    const auto settle = [&] { // the change before the next is asked for
        if (asked == 0)
            return;
        ++changes;
        int saw = 0;
        for (qint64& ns : seenNs) {
            if (ns != 0 && referenceNs != 0) {
                delays.push_back(ns - referenceNs);
                ++saw;
            }
            ns = 0;
        }
        complete += saw == int(seenNs.size()) ? 1 : 0;
        referenceNs = 0;
    };
    reference.onRoute = [&](int source, qint64 ns) {
        if (source - 1 == asked)
            referenceNs = ns;
    };
    for (std::size_t i = 0; i < s.clients.size(); ++i)
        s.clients[i]->onOutputZero = [&, i](int source, qint64 ns) {
            if (source == asked && seenNs[i] == 0)
                seenNs[i] = ns;
        };
    QTcpSocket changer;
    changer.connectToHost(QHostAddress::LocalHost, s.deskPort);
    changer.waitForConnected(5000);
    QTimer every;
    QObject::connect(&every, &QTimer::timeout, [&] {
        settle();
        asked = asked % 63 + 1;
        changer.write(test::CommandBytes()
                          .ask(1, 1, asked + 1)
                          .ask(2, 1, asked + 1)
                          .ask(3, 1, asked + 1)
                          .bytes);
        changer.flush();
    });
    const double cpuBefore = ProcessCpuSeconds(s.bench.pid());
    every.start(500);
    RunEventLoop(seconds * 1000);
    every.stop();
    RunEventLoop(500);
    settle();
    const double cpu = ProcessCpuSeconds(s.bench.pid()) - cpuBefore;

    std::printf("Videohub benchmark: %d clients over 3 levels, %d s, a route on all three "
                "layers every 500 ms\n",
                clientCount, seconds);
    Report("  route shown, client - reference desk (kernel)", delays, "client copies");
    std::printf("  %d changes, %d seen by every client\n", changes, complete);
    std::printf("  gateway CPU: %.3f s over %d s (%.2f %% of a core)\n", cpu, seconds,
                100.0 * cpu / seconds);
    s.bench.stop();
    return 0;
}

int RunIdle(int clientCount, int seconds) {
    Setup s;
    if (!s.start(clientCount))
        return 1;
    RunEventLoop(3000); // the gateway settles on the router
    const qint64 pid = s.bench.pid();
    double cpu = ProcessCpuSeconds(pid);
    RunEventLoop(seconds * 1000);
    const double alone = ProcessCpuSeconds(pid) - cpu;
    if (!s.connectClients(clientCount))
        return 1;
    const long rss = ResidentKiB(pid);
    std::size_t next = 0;
    QTimer ping; // each client every 15 s, the clients spread over the 15 s
    QObject::connect(&ping, &QTimer::timeout,
                     [&] { s.clients[next++ % s.clients.size()]->send("PING:\n\n"); });
    cpu = ProcessCpuSeconds(pid);
    ping.start(std::max(1, 15000 / std::max(1, clientCount)));
    RunEventLoop(seconds * 1000);
    ping.stop();
    const double idle = ProcessCpuSeconds(pid) - cpu;
    qint64 acks = 0;
    for (const auto& c : s.clients)
        acks += c->acks;
    std::printf("Videohub idle benchmark: %d clients over 3 levels pinging every 15 s, %d s\n",
                clientCount, seconds);
    std::printf("  gateway CPU without clients: %.3f s (%.2f %% of a core)\n", alone,
                100.0 * alone / seconds);
    std::printf("  gateway CPU with the clients: %.3f s (%.2f %% of a core); %lld pings answered\n",
                idle, 100.0 * idle / seconds, static_cast<long long>(acks));
    std::printf("  gateway memory with the clients: %ld KiB\n", rss);
    s.bench.stop();
    return 0;
}

const BenchMode kRoutes("videohub", RunRoutes);
const BenchMode kIdle("videohub-idle", RunIdle);

} // namespace
