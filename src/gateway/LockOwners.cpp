/*
 * Tracks who owns each destination lock by matching the toggles sent for clients against the lock
 * flags the router reports. toggleSent and toggleGivenUp set or clear one pending toggler per
 * destination. reported compares each report with the last one and turns each flip into a Change
 * credited to that toggler, or to the router when there is none.
 */
#include "gateway/LockOwners.h"

namespace rove::gateway {

namespace {

bool IsRow(int d) {
    return d >= 0 && d < kDestinations;
}

} // namespace

void LockOwners::toggleSent(int d, const Requester& who) {
    if (IsRow(d))
        toggling_[static_cast<std::size_t>(d)] = who;
}

void LockOwners::toggleGivenUp(int d) {
    if (IsRow(d))
        toggling_[static_cast<std::size_t>(d)].reset();
}

std::vector<LockOwners::Change> LockOwners::reported(const RowFlags& locked) {
    std::vector<Change> changes;
    for (std::size_t d = 0; d < kDestinations; ++d) {
        if (known_ && locked[d] == locked_[d])
            continue;
        const Requester by = toggling_[d].value_or(Requester{});
        toggling_[d].reset();
        // On the first report no change is returned, but any pending toggle is still dropped and
        // each destination seen locked gets the router as its owner.
        if (!known_) {
            if (locked[d])
                owners_[d] = Requester{}; // seen locked from the start: the router's
            continue;
        }
        Change change;
        change.destination = static_cast<int>(d);
        change.locked = locked[d];
        change.by = by;
        if (locked[d]) {
            owners_[d] = by;
            change.owner = by;
        } else {
            change.owner = owners_[d].value_or(Requester{});
            owners_[d].reset();
        }
        changes.push_back(change);
    }
    locked_ = locked;
    known_ = true;
    return changes;
}

std::optional<Requester> LockOwners::owner(int d) const {
    if (!IsRow(d))
        return std::nullopt;
    return owners_[static_cast<std::size_t>(d)];
}

} // namespace rove::gateway
