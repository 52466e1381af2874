#pragma once
// What the servers show of the router: the sources it reports on each layer, its destination
// locks with their owners, the names, and whether it is heard at all. The session keeps one
// and hands a copy to every server whenever any of it changes, after the router's report (or a
// rename): a server on a thread of its own keeps its copy and compares the next one with it to
// tell its clients only what changed. Numbers are counted from 0 as on the wire.

#include "gateway/Request.h"
#include "link/CrosspointState.h"

#include <QMetaType>
#include <QString>
#include <array>

namespace rove::gateway {

inline constexpr int kLayers = 3;

struct RouterPicture {
    // The router is connected: until then everything below is as at the start (sources 0,
    // unlocked, no owner), and the servers tell their clients that there is no router.
    bool connected = false;
    // Layer 2 (the third) carries RS-422 data, not audio ch 2.
    bool dataMode = false;
    std::array<RowBytes, kLayers> sources{};
    RowFlags locked{};
    // The owner of each locked destination; the router (client 0) for an unlocked one.
    std::array<Requester, kDestinations> lockOwner{};
    std::array<QString, kSources> sourceNames;
    std::array<QString, kDestinations> destinationNames;

    bool operator==(const RouterPicture&) const = default;
};

} // namespace rove::gateway

Q_DECLARE_METATYPE(rove::gateway::RouterPicture)
