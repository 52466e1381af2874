#pragma once
// The faked link of LinkFakes.h after the main window's load, driven frame by frame.

#include "LinkFakes.h"

#include <QTest>

namespace rove::test {

// A faked link after the load, on a router that reports its frames through frame(); connect()
// brings it into the connected state on a router whose crosspoints are all source 0.
struct LoadedLink : LinkFixture {
    LoadedLink() { load(); }
    void frame(const QByteArray& status = ZeroStatusFrame()) { line.receive(OnWire(status)); }
    void connect() {
        powerOn.fire();
        for (int n = 0; n < 3; ++n)
            frame();
        QVERIFY(link.isConnected());
    }
};

} // namespace rove::test
