#pragma once
// The adapter's tests' fixture: a picture of a router that is heard, with two locks, and an
// adapter with two clients of its own.

#include "gateway/swp08/Swp08Adapter.h"

#include <initializer_list>

namespace rove::gateway::swp08::test {

inline QByteArray B(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values)
        out += char(v);
    return out;
}

inline constexpr ClientId kA = 7, kB = 8;

// The router heard: destination 1 on source 2 on every level, destination 3 locked by the
// router, destination 4 locked by a desktop.
inline RouterPicture Picture() {
    RouterPicture p;
    p.connected = true;
    for (auto& row : p.sources)
        row[1] = 2;
    p.locked[3] = true;
    p.locked[4] = true;
    p.lockOwner[4] = Requester{42, QStringLiteral("desk"), QStringLiteral("127.0.0.1:5000")};
    for (int i = 0; i < 64; ++i) {
        p.sourceNames[std::size_t(i)] = QStringLiteral("Src %1").arg(i + 1);
        p.destinationNames[std::size_t(i)] = QStringLiteral("Dest %1").arg(i + 1);
    }
    return p;
}

struct Fixture {
    Adapter adapter{Picture()};
    Fixture() {
        adapter.addClient(kA, QStringLiteral("10.1.2.3:4000"));
        adapter.addClient(kB, QStringLiteral("10.1.2.4:4000"));
    }
};

inline bool Acted(const Actions& a) {
    return !a.reply.empty() || !a.everyone.empty() || !a.asks.empty() || !a.renames.empty();
}

} // namespace rove::gateway::swp08::test
