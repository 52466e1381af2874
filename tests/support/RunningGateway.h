#pragma once
// The built rove-vodev-gateway as a child process, for the gateway's end-to-end tests: settings
// and event log in a temporary folder of its own, its desks' server on a free loopback port.

#include "ScriptedDesk.h"

#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#ifndef ROVE_GATEWAY_PATH
#error "ROVE_GATEWAY_PATH names the built gateway"
#endif

namespace rove::test {

// The longest wait for the gateway to settle on the router (it takes about 1.3 s).
inline constexpr int kRouterWaitMs = 15000;

// A port nobody listens on now.
inline quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

struct RunningGateway {
    explicit RunningGateway(quint16 deskPort = FreePort()) : port(deskPort) {}
    RunningGateway(const RunningGateway&) = delete;
    RunningGateway& operator=(const RunningGateway&) = delete;
    QTemporaryDir config;
    QProcess process;
    quint16 port;

    bool start(const QStringList& more) {
        process.setProgram(QStringLiteral(ROVE_GATEWAY_PATH));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_STATE_HOME"), config.path() + QStringLiteral("/state"));
        process.setProcessEnvironment(env);
        // the other servers are off unless the test turns them on (a later option wins): tests
        // running at once would share their default ports
        process.setArguments(QStringList{"--config", config.path(), "--desk-port",
                                         QString::number(port), "--swp08-port", "0",
                                         "--videohub-port", "0"} +
                             more);
        process.start();
        return process.waitForStarted(kDeskWaitMs);
    }
    // Connects a desk once the gateway listens.
    bool connect(Desk& desk) {
        for (int i = 0; i < 100; ++i) {
            if (desk.connectTo(port))
                return true;
            desk.socket.abort();
            QTest::qWait(50);
        }
        return false;
    }
    // True once the gateway takes a desk's connection; the desk is gone again.
    bool listening() {
        Desk probe;
        const bool connected = connect(probe);
        probe.socket.abort();
        return connected;
    }
    ~RunningGateway() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(kDeskWaitMs);
        }
    }
};

} // namespace rove::test
