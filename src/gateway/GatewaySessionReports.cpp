// The session's side of the router's reports: what they settle of the requests sent, the lock
// owners, and the status frame every server passes on.

#include "gateway/GatewaySession.h"

#include "link/RouterLink.h"
#include "link/StatusEncoder.h"

namespace rove::gateway {

namespace {

const RowBytes& SourceRow(const CrosspointState& s, int layer) {
    return layer == 0 ? s.VideoSource : layer == 1 ? s.Audio1Source : s.Audio2Source;
}
RowFlags& PendingRow(CrosspointState& s, int layer) {
    return layer == 0 ? s.VideoPending : layer == 1 ? s.Audio1Pending : s.Audio2Pending;
}

// Reports of a locked destination after which a route to it is taken as held off: the first
// report after a route went out may have left the router before the route reached it.
constexpr int kLockedReportsToRefuse = 2;

} // namespace

void GatewaySession::settle(std::size_t index, RequestOutcome outcome) {
    const Sent sent = inFlight_[index];
    inFlight_.erase(inFlight_.begin() + static_cast<std::ptrdiff_t>(index));
    const RequestKind kind = sent.request.kind;
    const bool lockCode =
        kind == RequestKind::LockToggle || kind == RequestKind::Lock || kind == RequestKind::Unlock;
    if (lockCode && outcome != RequestOutcome::Done)
        owners_.toggleGivenUp(sent.request.destination);
    settled_.emplace_back(sent.request, outcome);
}

bool GatewaySession::lockCodeInFlight(int destination) const {
    for (const Sent& sent : inFlight_)
        if (sent.request.destination == destination && sent.request.kind != RequestKind::Route &&
            sent.request.kind != RequestKind::Undo)
            return true;
    return false;
}

void GatewaySession::settleReported() {
    CrosspointState& s = link_.state();
    for (std::size_t i = inFlight_.size(); i-- > 0;) {
        Sent& sent = inFlight_[i];
        const Request& r = sent.request;
        const auto d = static_cast<std::size_t>(r.destination);
        switch (r.kind) {
        case RequestKind::Route:
            if (SourceRow(s, r.layer)[d] == r.source) {
                settle(i, RequestOutcome::Done);
            } else if (s.DestinationLocked[d] && !lockCodeInFlight(r.destination) &&
                       ++sent.lockedReports >= kLockedReportsToRefuse) {
                // the router holds the route off for as long as the lock stands: it is dropped
                // here rather than carried out whenever the lock goes, by surprise
                PendingRow(s, r.layer)[d] = false;
                settle(i, RequestOutcome::Refused);
            }
            break;
        case RequestKind::Lock:
        case RequestKind::Unlock:
        case RequestKind::LockToggle:
            if (s.DestinationLocked[d] != sent.lockedBefore)
                settle(i, RequestOutcome::Done);
            break;
        case RequestKind::Undo:
            if (s.UndoCountdown[d] == 0)
                settle(i, RequestOutcome::Done); // the router has had every frame of it
            break;
        }
    }
}

void GatewaySession::giveUpEverything() {
    while (!inFlight_.empty())
        settle(inFlight_.size() - 1, RequestOutcome::Lost);
    // what waits would reach a router whose state nobody has seen since: the clients ask again
    for (const auto& [id, info] : clients_) {
        const int dropped = queue_.waiting(id);
        if (dropped == 0)
            continue;
        queue_.removeClient(id);
        queue_.addClient(id);
        Record(QStringLiteral("%1: %2 waiting request(s) dropped, the router was lost")
                   .arg(Describe(info))
                   .arg(dropped));
    }
}

void GatewaySession::announce() {
    std::vector<std::pair<Request, RequestOutcome>> settled;
    settled.swap(settled_);
    for (const auto& [request, outcome] : settled) {
        Record(QStringLiteral("%1 for %2: %3")
                   .arg(describe(request), who(request.client), Describe(outcome)));
        emit requestSettled(request, outcome);
    }
}

void GatewaySession::statusRefresh(const StatusRefresh& refresh, const CrosspointState& state) {
    Q_UNUSED(state);
    if (!refresh.connected) {
        announce();
        return;
    }
    std::vector<LockOwners::Change> changes;
    changes.swap(lockChanges_);
    lastStatusFrame_ = EncodeStatusFrame(ReportOf(state));
    emit routerFrame(lastStatusFrame_);
    updatePicture();
    for (const LockOwners::Change& change : changes) {
        QString text =
            QStringLiteral("destination %1 %2 by %3")
                .arg(change.destination + 1)
                .arg(change.locked ? QStringLiteral("locked") : QStringLiteral("unlocked"))
                .arg(Describe(change.by));
        if (!change.locked && !change.byOwner())
            text +=
                QStringLiteral(", whose lock it was not (owner: %1)").arg(Describe(change.owner));
        Record(text);
        emit lockChanged(change);
    }
    announce();
}

void GatewaySession::updatePicture() {
    // field by field in place: the names, which a report never changes, are not copied
    bool changed = false;
    const auto take = [&changed](auto& field, const auto& value) {
        if (field == value)
            return;
        field = value;
        changed = true;
    };
    take(picture_.connected, connected_);
    if (connected_) {
        const CrosspointState& s = link_.state();
        take(picture_.dataMode, s.AvRs422Mode);
        take(picture_.sources[0], s.VideoSource);
        take(picture_.sources[1], s.Audio1Source);
        take(picture_.sources[2], s.Audio2Source);
        take(picture_.locked, s.DestinationLocked);
        for (int d = 0; d < kDestinations; ++d)
            take(picture_.lockOwner[static_cast<std::size_t>(d)],
                 owners_.owner(d).value_or(Requester{}));
    }
    if (changed)
        emit pictureChanged(picture_);
}

void GatewaySession::connectedChanged(bool connected) {
    if (connected_ == connected)
        return;
    connected_ = connected;
    if (!connected) {
        giveUpEverything();
        lastStatusFrame_.clear();
    }
    Record(connected ? QStringLiteral("the router is connected: serving its state")
                     : QStringLiteral("the router is not connected: clients wait"));
    emit routerConnectedChanged(connected);
    updatePicture();
    announce();
}

} // namespace rove::gateway
