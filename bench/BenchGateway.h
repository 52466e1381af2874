#pragma once
// The router simulator on a pseudo-terminal (with --verbose, for its log of the command frames
// it took) and rove-vodev-gateway on its line, for the gateway's benchmarks. The gateway runs
// with the servers the benchmark names and no other; its log goes nowhere.

#include "SimulatorProcess.h"

#include <QHostAddress>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <cstdio>

#ifndef ROVE_GATEWAY_PATH
#error "ROVE_GATEWAY_PATH names the built gateway"
#endif

namespace rove::bench {

// A port nobody listens on now.
inline quint16 UnusedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

struct BenchGateway {
    test::SimulatorProcess sim;
    QProcess gateway;

    // Starts both; `servers` turns on the servers measured (as {"--desk-port", "9300"}), for at
    // most maxClients clients each. False, with the reason printed, when either fails.
    bool start(const QStringList& servers, int maxClients) {
        if (!sim.start({QStringLiteral("--verbose")})) {
            std::fprintf(stderr, "%s\n", qPrintable(sim.errorText()));
            return false;
        }
        gateway.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        gateway.setStandardErrorFile(QProcess::nullDevice());
        gateway.start(QStringLiteral(ROVE_GATEWAY_PATH),
                      QStringList{"--port", sim.device(), "--desk-port", "0", "--swp08-port", "0",
                                  "--videohub-port", "0", "--max-clients",
                                  QString::number(maxClients)} +
                          servers);
        if (!gateway.waitForStarted(5000)) {
            std::fprintf(stderr, "the gateway did not start\n");
            return false;
        }
        return true;
    }
    qint64 pid() const { return gateway.processId(); }
    void stop() {
        gateway.terminate();
        gateway.waitForFinished(5000);
        sim.stop();
    }
};

} // namespace rove::bench
