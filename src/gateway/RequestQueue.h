#pragma once
// The requests of every client on their way to the router. Each client has its own queue in
// arrival order, bounded; a command frame takes from the clients in turn, round-robin, so that a
// client that floods holds back no other. A frame carries one request per destination and layer
// (and one lock toggle or undo per destination): a later one for the same place waits for the
// next frame, and so do the requests its client asked for after it. Requests for the same place
// reach the router in the order they arrived, whichever clients asked.

#include "gateway/Request.h"

#include <array>
#include <deque>
#include <functional>
#include <vector>

namespace rove::gateway {

class RequestQueue {
public:
    // Requests one client may have waiting; past this, more are refused.
    static constexpr int kClientLimit = 256;

    void addClient(ClientId client);
    // Forgets the client and drops what it has waiting.
    void removeClient(ClientId client);

    // Queues a request of its client (added when unknown) and gives it its serial number.
    // False when the client already has kClientLimit requests waiting, or for numbers outside
    // the router's ranges: the request is refused.
    bool push(Request& request);

    int waiting(ClientId client) const;
    int waiting() const;

    // The requests for one command frame, taken in turn from each client's head: a client
    // whose next request's place is taken in this frame, or waits for an earlier request of
    // another client for that place, or which `accept` refuses, ends its turn until the next
    // frame. `accept` is asked last and may act on the request at once: true takes it. Who goes
    // first moves on by one client at every frame.
    std::vector<Request> takeFrame(const std::function<bool(const Request&)>& accept = {});

private:
    struct ClientQueue {
        ClientId client;
        std::deque<Request> requests;
    };

    std::vector<ClientQueue> clients_; // in the order they were added
    // Per place, the serial numbers of the requests waiting for it, oldest first.
    std::array<std::deque<quint64>, kFrameSlots> places_;
    std::size_t first_ = 0; // who goes first in the next frame
    quint64 nextSerial_ = 1;
};

} // namespace rove::gateway
