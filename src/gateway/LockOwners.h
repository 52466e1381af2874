#pragma once
// Who holds each destination lock. The gateway sees the lock toggles it sends on its clients'
// behalf; when the router reports a lock that none of them asked for (a desktop on the line
// before the gateway started, the router's own panels), the lock belongs to "the router". On
// the router's own frames anyone may unlock a lock or undo a locked destination, as on the
// serial line: such a change by someone other than the owner is allowed and recorded.

#include "gateway/Request.h"
#include "link/CrosspointState.h"

#include <optional>
#include <vector>

namespace rove::gateway {

class LockOwners {
public:
    // One lock the router reported changed: the owner it has now (locked) or had (unlocked),
    // and who toggled it.
    struct Change {
        int destination = 0;
        bool locked = false;
        Requester owner;
        Requester by;
        bool byOwner() const { return owner == by; }
    };

    // A lock toggle of destination d went out in a command frame for `who`.
    void toggleSent(int d, const Requester& who);
    // The toggle went nowhere (the link gave it up): a change now is not `who`'s.
    void toggleGivenUp(int d);
    // The router's report of every lock. The first report only takes the locks in, each
    // owned by the router; later ones return what changed, in destination order.
    std::vector<Change> reported(const RowFlags& locked);

    // The owner of a locked destination; none for an unlocked one or before the first report.
    std::optional<Requester> owner(int d) const;

private:
    std::array<std::optional<Requester>, kDestinations> owners_{};
    std::array<std::optional<Requester>, kDestinations> toggling_{};
    RowFlags locked_{};
    bool known_ = false;
};

} // namespace rove::gateway
