#pragma once
// A request for the router as the gateway's clients ask for it, and who asked. Numbers are
// counted from 0 as on the wire (destination 0 is the operator's "Destination 1").

#include <QString>
#include <cstdint>

namespace rove {
class NameProvider;
}

namespace rove::gateway {

// A client of the gateway, numbered from 1 in the order they connect; 0 is the router itself
// (its own panels, a desktop on the line before the gateway started).
using ClientId = quint64;
inline constexpr ClientId kRouterClient = 0;

struct Requester {
    ClientId client = kRouterClient;
    QString protocol; // "desk" for the router's own frames over TCP
    QString address;  // "127.0.0.1:40312"

    bool isRouter() const { return client == kRouterClient; }
    bool operator==(const Requester&) const = default;
};

// "the router", or "desk client 3 (127.0.0.1:40312)".
QString Describe(const Requester& who);
// The host part of an address as Requester keeps it: "127.0.0.1" of "127.0.0.1:40312", "::1"
// of "[::1]:40312".
QString HostOf(const QString& address);

// A route of one layer; a lock toggle as the router's own frames carry it; a lock or an unlock
// that leaves the lock as asked whatever it was (a toggle goes out only when the router reports
// the other state when its turn comes); an undo.
enum class RequestKind : std::uint8_t { Route, LockToggle, Lock, Unlock, Undo };

struct Request {
    RequestKind kind = RequestKind::Route;
    int destination = 0;         // 0..63
    int layer = 0;               // 0..2, for a route
    int source = 0;              // 0..63, for a route
    std::uint8_t undoLayers = 7; // bit 0 for layer 1 ... bit 2 for layer 3, for an undo
    ClientId client = kRouterClient;
    quint64 serial = 0; // given by the queue, in arrival order over all clients

    // The place it takes in a command frame: a crosspoint of one destination and layer, or the
    // layer-1 code of a destination that a lock toggle and an undo share.
    int slot() const { return destination * 4 + (kind == RequestKind::Route ? layer : 3); }
};
inline constexpr int kFrameSlots = 64 * 4;

// Numbers within the router's ranges: destination and source 0..63, layer 0..2, undo layers 1..7.
bool IsValid(const Request& request);

// "route source 6 to destination 10 on layer 2", "lock toggle of destination 10", "lock of
// destination 10", "unlock of destination 10", "undo of destination 10", in the operator's
// numbering; with the names, each number is followed by its name in quotes ("route source 6 "Cam 6"
// to destination 10 "Studio B" on layer 2").
QString Describe(const Request& request, const NameProvider* names = nullptr);

// How the router answered a request that went out in a command frame.
enum class RequestOutcome : std::uint8_t {
    Done,       // the router reports what was asked for (an undo: the router took its frames)
    Superseded, // a later request for the same destination and layer went out before it was done
    Lost,       // the link went back to waiting and gave the request up
    Refused,    // a route the router held off: its destination is locked
};

QString Describe(RequestOutcome outcome);

} // namespace rove::gateway
