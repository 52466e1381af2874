/*
 * Compares each desktop frame with the one before it and turns only the changes into requests.
 * DeskRequests keeps, per destination, the previous layer-one code and the last crosspoint seen on
 * each layer, so it must see one client's frames in the order they arrive. PanelTransfer keeps the
 * single holder of the panel transfer and that holder's latest part.
 */
#include "gateway/DeskRequests.h"

namespace rove::gateway {

std::vector<Request> DeskRequests::next(const CommandContent& frame) {
    std::vector<Request> requests;
    for (std::size_t d = 0; d < kDestinations; ++d) {
        const AskedDestination& asked = frame.destinations[d];
        // Crosspoint means no request. Any other code asks for something only when it differs from
        // the previous frame's code. For example, Undo, Undo, Undo gives one undo, and Undo
        // followed by a lock code gives an undo and then a toggle.
        if (asked.code != LayerOneCode::Crosspoint && asked.code != codes_[d]) {
            Request r;
            r.kind = asked.code == LayerOneCode::Undo ? RequestKind::Undo : RequestKind::LockToggle;
            r.destination = static_cast<int>(d);
            r.undoLayers = asked.undoLayers;
            requests.push_back(r);
        }
        codes_[d] = asked.code;
        for (std::size_t layer = 0; layer < 3; ++layer) {
            if (layer == 0 && asked.code != LayerOneCode::Crosspoint)
                continue; // the code stands in for the layer-1 crosspoint in this frame
            const AskedCrosspoint now = asked.layers[layer];
            AskedCrosspoint& before = crosspoints_[d][layer];
            // A repeated pending crosspoint with the same source gives nothing. A pending
            // crosspoint that is new, or that changes its source, gives one request.
            if (now.pending && (!before.pending || before.source != now.source)) {
                Request r;
                r.destination = static_cast<int>(d);
                r.layer = static_cast<int>(layer);
                r.source = now.source;
                requests.push_back(r);
            }
            // Stored even when not pending, so a later return to pending counts as new.
            before = now;
        }
    }
    return requests;
}

PanelTransfer::Outcome PanelTransfer::update(ClientId client, const AskedPanel& part) {
    const bool transfer = IsTransfer(part);
    // Only the holder's own frames can end the transfer. Other clients' frames never change
    // holder_.
    if (holder_ == client) {
        if (!transfer) {
            holder_.reset();
            return Outcome::Released;
        }
        part_ = part;
        return Outcome::Holding;
    }
    if (!transfer)
        return Outcome::Idle;
    if (holder_)
        return Outcome::Refused;
    holder_ = client;
    part_ = part;
    return Outcome::Taken;
}

bool PanelTransfer::remove(ClientId client) {
    if (holder_ != client)
        return false;
    holder_.reset();
    return true;
}

std::optional<AskedPanel> PanelTransfer::part() const {
    if (!holder_)
        return std::nullopt;
    return part_;
}

} // namespace rove::gateway
