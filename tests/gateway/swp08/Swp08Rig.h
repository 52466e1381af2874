#pragma once
// The SW-P-08 end-to-end tests' rig: the router simulator, the built gateway on its line with
// SW-P-08 on a free port, and the reference client's connection to it.

#include "RunningGateway.h"
#include "SimulatorProcess.h"
#include "Swp08Client.h"
#include "settings/SettingsStore.h"

#include <QElapsedTimer>
#include <functional>

namespace rove::test {

// The gateway with SW-P-08 on a free port, on the simulator's line, settled on the router.
struct Rig {
    SimulatorProcess sim;
    RunningGateway gateway;
    quint16 port = FreePort();

    bool start(const std::function<void(SettingsStore&)>& names = {},
               const QStringList& more = {}) {
        if (!sim.start())
            return false;
        if (names) {
            SettingsStore settings(
                gateway.config.filePath(QStringLiteral("rove-vodev/gateway.ini")));
            names(settings);
        }
        return gateway.start(
            QStringList{"--port", sim.device(), "--swp08-port", QString::number(port)} + more);
    }
    // Connects once the gateway listens (it may still be starting).
    bool connect(Swp08Client& client) {
        return QTest::qWaitFor(
            [&] {
                if (client.connectTo(port))
                    return true;
                client.socket.abort();
                return false;
            },
            kDeskWaitMs);
    }
    // Waits until the gateway shows the router: destination 1 routed to source 2 on level 0
    // by the router's own panel, seen in a tally.
    bool routerHeard(Swp08Client& client) {
        if (!sim.command("route 1 1 2").startsWith(QStringLiteral("ok")))
            return false;
        const QByteArray routed = Bytes({0x03, 0x00, 0x00, 0x00, 0x01});
        for (int i = 0; i < kRouterWaitMs / 100; ++i) {
            client.send(Bytes({0x01, 0x00, 0x00, 0x00}));
            if (client.waitForCode(0x03, 100) == routed)
                return true;
        }
        return false;
    }
    QString log() { return QString::fromLocal8Bit(gateway.process.readAllStandardError()); }
};

inline bool IsCrosspoint(const QByteArray& m, int code, int level, int dst, int src) {
    return m == Bytes({code, level, 0, dst, src});
}

} // namespace rove::test
