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

} // namespace

void GatewaySession::settle(std::size_t index, RequestOutcome outcome) {
    const Sent sent = inFlight_[index];
    inFlight_.erase(inFlight_.begin() + static_cast<std::ptrdiff_t>(index));
    if (sent.request.kind == RequestKind::LockToggle && outcome != RequestOutcome::Done)
        owners_.toggleGivenUp(sent.request.destination);
    settled_.emplace_back(sent.request, outcome);
}

void GatewaySession::settleReported() {
    const CrosspointState& s = link_.state();
    for (std::size_t i = inFlight_.size(); i-- > 0;) {
        const Sent& sent = inFlight_[i];
        const Request& r = sent.request;
        const auto d = static_cast<std::size_t>(r.destination);
        switch (r.kind) {
        case RequestKind::Route:
            if (SourceRow(s, r.layer)[d] == r.source)
                settle(i, RequestOutcome::Done);
            break;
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
    announce();
}

} // namespace rove::gateway
