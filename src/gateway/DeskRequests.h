#pragma once
// What a desktop asks for, read from its command frames as the router reads them. A desktop
// repeats its requests in every frame until it sees them carried out: a pending crosspoint
// until the reported source matches, a lock toggle until the lock changes, an undo for five
// frames. The router acts on the change, and so does this: a crosspoint that turns pending (or
// asks for another source while pending) is one route request; the first frame of a run of
// lock codes is one lock toggle, the first of a run of undo codes one undo.

#include "gateway/Request.h"
#include "link/CommandDecoder.h"

#include <vector>

namespace rove::gateway {

class DeskRequests {
public:
    // The requests that this frame of the desktop starts, in destination order (for each
    // destination: its code, then its layers).
    std::vector<Request> next(const CommandContent& frame);

private:
    // Per destination, each layer's last crosspoint (the layer-1 one from the last frame that
    // carried one) and the layer-1 code of the last frame.
    std::array<std::array<AskedCrosspoint, 3>, 64> crosspoints_{};
    std::array<LayerOneCode, 64> codes_{};
};

// The panel transfer: one desktop at a time has its panel part passed on to the router. An
// idle desktop asks for panel address 0 without writing (its editor was never opened) or for
// 127 (its editor is closed); anything else, a write or another address, is a transfer. The
// first desktop to start one holds it until its part is idle again or it leaves; meanwhile the
// others' transfers are not passed on.
class PanelTransfer {
public:
    enum class Outcome { Idle, Holding, Taken, Released, Refused };

    static bool IsTransfer(const AskedPanel& part) {
        return part.writeActive || (part.address != 0 && part.address != 127);
    }

    // A desktop's panel part from its latest frame.
    Outcome update(ClientId client, const AskedPanel& part);
    // The desktop left: a transfer it held ends.
    bool remove(ClientId client);

    std::optional<ClientId> holder() const { return holder_; }
    // The holder's latest part, none while nobody holds the transfer.
    std::optional<AskedPanel> part() const;

private:
    std::optional<ClientId> holder_;
    AskedPanel part_;
};

} // namespace rove::gateway
