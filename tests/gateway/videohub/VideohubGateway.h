#pragma once
// The built rove-vodev-gateway with its Videohub servers on the router simulator, for the
// Videohub end-to-end tests: three free ports in a row, clients that join a level once it
// shows the router, and the gateway's log as it is written.

#include "RunningGateway.h"
#include "SimulatorProcess.h"
#include "VideohubClient.h"

#include <QTcpServer>
#include <QTest>

namespace rove::test {

inline quint16 FreeBase() {
    for (int i = 0; i < 50; ++i) {
        const quint16 base = FreePort();
        QTcpServer one, two;
        if (base < 65000 && one.listen(QHostAddress::LocalHost, quint16(base + 1)) &&
            two.listen(QHostAddress::LocalHost, quint16(base + 2)))
            return base;
    }
    return 0;
}

struct Videohubs {
    SimulatorProcess sim;
    RunningGateway gateway;
    quint16 base = FreeBase();

    bool start(const QStringList& more = {}) {
        return sim.start() && gateway.start(QStringList{"--port", sim.device(), "--videohub-port",
                                                        QString::number(base)} +
                                            more);
    }
    // A client of the level once it shows the router (the gateway may be settling still).
    bool join(VideohubClient& client, int level,
              const QHostAddress& from = QHostAddress::LocalHost) {
        // once the gateway listens (a probe from 127.0.0.1), the client from its own address
        for (int i = 0; i < 100; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, quint16(base + level));
            if (probe.waitForConnected(kVideohubWaitMs))
                break;
            QTest::qWait(50);
        }
        if (!client.connectTo(quint16(base + level), from))
            return false;
        return client.waitFor([&] { return client.preludeEnded && client.routes.size() == 64; },
                              kRouterWaitMs);
    }
    // The gateway's log so far, once it holds the text (it is written in batches).
    QString log(const QString& text) {
        [[maybe_unused]] const bool seen = QTest::qWaitFor(
            [&] {
                log_ += QString::fromLocal8Bit(gateway.process.readAllStandardError());
                return log_.contains(text);
            },
            kVideohubWaitMs);
        return log_;
    }
    QString log_;
};

// The blocks of the last prelude, from its preamble to its end.
inline QList<VideohubBlock> LastPrelude(const VideohubClient& client) {
    const qsizetype from = Headers(client.blocks).lastIndexOf("PROTOCOL PREAMBLE:");
    const qsizetype to = Headers(client.blocks).lastIndexOf("END PRELUDE:");
    return from < 0 || to < from ? QList<VideohubBlock>() : client.blocks.mid(from, to - from + 1);
}

inline QString Status(Videohubs& v, int destination) {
    return v.sim.command(QStringLiteral("status %1").arg(destination));
}

} // namespace rove::test
