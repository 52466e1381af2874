/*
 * Keeps a bounded FIFO per client and, for each frame slot, the serials waiting for it in arrival
 * order. push gives each request a serial and appends it to both. takeFrame draws from client
 * heads round-robin. removeClient takes a client's serials out of every slot list so they block no
 * one. Each queued request's serial sits exactly once in its slot's list.
 */
#include "gateway/RequestQueue.h"

#include <algorithm>
#include <bitset>

namespace rove::gateway {

void RequestQueue::addClient(ClientId client) {
    const auto known = std::find_if(clients_.begin(), clients_.end(),
                                    [&](const ClientQueue& q) { return q.client == client; });
    if (known == clients_.end())
        clients_.push_back(ClientQueue{client, {}});
}

void RequestQueue::removeClient(ClientId client) {
    const auto it = std::find_if(clients_.begin(), clients_.end(),
                                 [&](const ClientQueue& q) { return q.client == client; });
    if (it == clients_.end())
        return;
    for (const Request& r : it->requests) {
        std::deque<quint64>& place = places_[static_cast<std::size_t>(r.slot())];
        // The serial is always present: push added it here, and takeFrame removes it only together
        // with the request.
        place.erase(std::find(place.begin(), place.end(), r.serial));
    }
    const auto index = static_cast<std::size_t>(it - clients_.begin());
    clients_.erase(it);
    // Example: clients A, B, C with first_ 2 (C); removing A moves C to index 1, so first_ becomes
    // 1.
    if (index < first_)
        --first_; // whoever was to go first still is
    // Removing the client at the end who was due first, or the last client left, wraps the lead to
    // the front.
    if (first_ >= clients_.size())
        first_ = 0;
}

bool RequestQueue::push(Request& request) {
    if (!IsValid(request))
        return false;
    addClient(request.client);
    for (ClientQueue& q : clients_) {
        if (q.client != request.client)
            continue;
        if (q.requests.size() >= static_cast<std::size_t>(kClientLimit))
            return false;
        request.serial = nextSerial_++;
        q.requests.push_back(request);
        places_[static_cast<std::size_t>(request.slot())].push_back(request.serial);
        return true;
    }
    return false;
}

int RequestQueue::waiting(ClientId client) const {
    for (const ClientQueue& q : clients_)
        if (q.client == client)
            return static_cast<int>(q.requests.size());
    return 0;
}

int RequestQueue::waiting() const {
    std::size_t total = 0;
    for (const ClientQueue& q : clients_)
        total += q.requests.size();
    return static_cast<int>(total);
}

std::vector<Request> RequestQueue::takeFrame(const std::function<bool(const Request&)>& accept) {
    std::vector<Request> taken;
    const std::size_t n = clients_.size();
    if (n == 0)
        return taken;
    std::bitset<kFrameSlots> used;
    std::vector<bool> turnOver(n, false);
    bool tookAny = true;
    // rounds of one request per client until every client's turn is over; a frame has
    // kFrameSlots places, so this ends after at most that many rounds
    while (tookAny && taken.size() < static_cast<std::size_t>(kFrameSlots)) {
        tookAny = false;
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = (first_ + k) % n;
            std::deque<Request>& requests = clients_[i].requests;
            // Once a client's turn is over it stays over for the whole frame, so its requests
            // never go out of their own order.
            if (turnOver[i] || requests.empty()) {
                turnOver[i] = true;
                continue;
            }
            const Request& next = requests.front();
            const auto slot = static_cast<std::size_t>(next.slot());
            std::deque<quint64>& place = places_[slot];
            // A head that is not the oldest serial for its slot ends its client's turn, even when
            // its slot is free; this is what keeps per-slot arrival order across clients.
            if (used[slot] || place.front() != next.serial || (accept && !accept(next))) {
                turnOver[i] = true;
                continue;
            }
            used[slot] = true;
            place.pop_front();
            taken.push_back(next);
            requests.pop_front();
            tookAny = true;
        }
    }
    // n is nonzero here, so the lead moves on by one client at every call, even when nothing was
    // taken.
    first_ = (first_ + 1) % n;
    return taken;
}

} // namespace rove::gateway
