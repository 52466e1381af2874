// rove-vodev-gateway between the router simulator (on a pseudo-terminal, at the line rate) and
// CLIENTS desks on loopback that read every status frame. Prints, counted after all desks are
// connected:
// - the router's side, from the simulator's statistics: status frames answered and the answer
//   delay (from a frame's last character to its answer's first);
// - fan-out: for each route that changes (with "changing", one every frame), the spread from the
//   first desk's copy of the frame that shows it to the last desk's;
// - the request path: one desk asks for a route once a second; from its request leaving to the
//   first status frame that shows the route (the router's frame time included);
// - the gateway's cost: its processor time as a share of a core, and its memory (VmRSS) with the
//   desks connected against none, per desk.
//
//   build/bench/bench_gateway CLIENTS [seconds (20)] [steady|changing]

#include "BenchLoop.h"
#include "BenchReport.h"
#include "ScriptedDesk.h"
#include "SimulatorProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <unistd.h>

#ifndef ROVE_GATEWAY_PATH
#error "ROVE_GATEWAY_PATH names the built gateway"
#endif

using namespace rove;
using namespace rove::test;
using rove::bench::RunEventLoop;
using rove::bench::Values;

namespace {

// Processor time (user and system) of a process in seconds, from /proc.
double ProcessCpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Resident memory of a process in KiB.
long ResidentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// A desk that reads every status frame and notes when each destination-1 route first shows.
struct ReadingDesk {
    QTcpSocket socket;
    QByteArray in;
    qint64 frames = 0;
    int lastSource = -1;
    std::function<void(int source)> onRoute; // destination 1, layer 1 changed to source

    void read() {
        in += socket.readAll();
        while (in.size() >= 291) {
            const qsizetype at = in.indexOf(char(31));
            if (at < 0) {
                in.clear();
                return;
            }
            if (in.size() - at < 291) {
                in.remove(0, at);
                return;
            }
            ++frames;
            const int source = Reported(in.mid(at, 291), 1, 1);
            if (source != lastSource) {
                lastSource = source;
                if (onRoute)
                    onRoute(source);
            }
            in.remove(0, at + 291);
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_gateway CLIENTS [seconds] [steady|changing]\n");
        return 2;
    }
    const int clients = std::max(0, QString(argv[1]).toInt());
    const int seconds = argc > 2 ? std::max(1, QString(argv[2]).toInt()) : 20;
    const bool changing = argc > 3 && QString(argv[3]) == QStringLiteral("changing");

    SimulatorProcess sim;
    if (!sim.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.errorText()));
        return 1;
    }
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    QProcess gateway;
    gateway.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    gateway.setStandardErrorFile(QProcess::nullDevice());
    gateway.start(QStringLiteral(ROVE_GATEWAY_PATH),
                  {"--port", sim.device(), "--desk-port", QString::number(port), "--max-clients",
                   QString::number(std::max(clients + 1, 256))});
    if (!gateway.waitForStarted(5000))
        return 1;
    const qint64 pid = gateway.processId();

    // the asking desk, which also tells when the gateway serves the router: when destination 2
    // shows the source it asked for, its request is done
    QElapsedTimer clock;
    clock.start();
    ReadingDesk asker;
    std::vector<long long> requestNs;
    qint64 askedAt = -1;
    int asked = 0;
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
            if (askedAt >= 0 && Reported(asker.in.mid(at, 291), 1, 2) == asked) {
                requestNs.push_back(clock.nsecsElapsed() - askedAt);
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

    // the desks; fan-out: per source of destination 1, when the first desk saw it and how many
    // have since
    struct Seen {
        qint64 first = 0;
        int desks = 0;
    };
    QMap<int, Seen> seen;
    std::vector<long long> spread;
    int change = 0;
    std::vector<std::unique_ptr<ReadingDesk>> desks;
    for (int i = 0; i < clients; ++i) {
        auto desk = std::make_unique<ReadingDesk>();
        desk->socket.connectToHost(QHostAddress::LocalHost, port);
        ReadingDesk* d = desk.get();
        QObject::connect(&d->socket, &QTcpSocket::readyRead, [d] { d->read(); });
        d->onRoute = [&](int source) {
            const qint64 now = clock.nsecsElapsed();
            Seen& s = seen[source];
            if (s.desks++ == 0)
                s.first = now;
            if (s.desks == clients)
                spread.push_back(now - s.first);
        };
        desks.push_back(std::move(desk));
    }
    RunEventLoop(10000, [&] {
        for (const auto& d : desks)
            if (d->frames == 0)
                return false;
        return true;
    });
    const long rssClients = ResidentKiB(pid);

    // request path: the asker asks for another source on destination 2 once a second
    int requests = 0;
    QTimer ask;
    QObject::connect(&ask, &QTimer::timeout, [&] {
        asked = 2 + requests++ % 62;
        askedAt = clock.nsecsElapsed();
        asker.socket.write(CommandBytes().ask(1, 2, asked).bytes);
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
    ask.start(1000);
    if (changing)
        routes.start(83);
    RunEventLoop(seconds * 1000);
    ask.stop();
    routes.stop();
    const double cpu = ProcessCpuSeconds(pid) - cpuBefore;
    const QMap<QString, QString> stats = Values(sim.command(QStringLiteral("stats")));

    std::printf("gateway benchmark: %d desks, %d s, routes %s\n", clients, seconds,
                changing ? "changing every frame" : "steady");
    const double sent = stats.value("sent").toDouble();
    std::printf("  router side: %s status frames, %.3f %% answered, answer delay median %s ms, "
                "p99 %s ms, max %s ms\n",
                qPrintable(stats.value("sent")),
                sent > 0 ? 100.0 * stats.value("answered").toDouble() / sent : 0.0,
                qPrintable(stats.value("median")), qPrintable(stats.value("p99")),
                qPrintable(stats.value("max")));
    if (changing)
        bench::Report("  fan-out, first to last desk's copy", spread, "changes");
    bench::Report("  request to the route shown (round trip)", requestNs, "requests");
    std::printf("  gateway CPU: %.3f s over %d s (%.2f %% of a core)\n", cpu, seconds,
                100.0 * cpu / seconds);
    std::printf("  gateway memory: %ld KiB with one desk, %ld KiB with %d more (%.1f KiB each)\n",
                rssBefore, rssClients, clients,
                clients > 0 ? double(rssClients - rssBefore) / clients : 0.0);
    gateway.terminate();
    gateway.waitForFinished(5000);
    sim.stop();
    return 0;
}
