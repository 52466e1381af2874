#include "gateway/GatewaySession.h"

#include "link/Requests.h"
#include "link/RouterLink.h"
#include "link/StatusEncoder.h"
#include "log/EventLog.h"
#include "names/NameBook.h"

#include <QThread>
#include <atomic>

namespace rove::gateway {

Q_LOGGING_CATEGORY(lcGateway, "rove.gateway", QtWarningMsg)

void Record(const QString& text) {
    EventLog& log = EventLog::instance();
    if (QThread::currentThread() == log.thread()) {
        log.record(lcGateway(), text);
        return;
    }
    QMetaObject::invokeMethod(
        &log, [text] { EventLog::instance().record(lcGateway(), text); }, Qt::QueuedConnection);
}

namespace {

RowBytes& RequestRow(CrosspointState& s, int layer) {
    return layer == 0 ? s.VideoRequest : layer == 1 ? s.Audio1Request : s.Audio2Request;
}
RowFlags& PendingRow(CrosspointState& s, int layer) {
    return layer == 0 ? s.VideoPending : layer == 1 ? s.Audio1Pending : s.Audio2Pending;
}

std::uint8_t UndoLayersOf(const CrosspointState& s) {
    return static_cast<std::uint8_t>((s.VideoEnabled ? 1 : 0) | (s.Audio1Enabled ? 2 : 0) |
                                     (s.Audio2Enabled ? 4 : 0));
}

// The panel part of a desktop whose editor was never opened: what the router gets while no
// desktop holds the panel transfer. Made once, not before every answer.
const AskedPanel& IdlePanelPart() {
    static const AskedPanel idle = [] {
        AskedPanel part;
        ResetDefaultMap(part.data);
        return part;
    }();
    return idle;
}

} // namespace

GatewaySession::GatewaySession(RouterLink& link, QObject* parent) : QObject(parent), link_(link) {
    qRegisterMetaType<Request>();
    qRegisterMetaType<RequestOutcome>();
    qRegisterMetaType<RouterPicture>();
    link_.setView(this);
    link_.beforeCommandFrame = [this](bool sending) { beforeCommandFrame(sending); };
    connected_ = link_.isConnected();
}

GatewaySession::~GatewaySession() {
    link_.beforeCommandFrame = nullptr;
    link_.setView(nullptr);
}

void ToSession(GatewaySession& session, std::function<void(GatewaySession&)> f) {
    GatewaySession* target = &session;
    QMetaObject::invokeMethod(
        target, [target, f = std::move(f)] { f(*target); }, Qt::AutoConnection);
}

void GatewaySession::setNameBook(NameBook* book) {
    if (book_)
        disconnect(book_, nullptr, this, nullptr);
    book_ = book;
    names_ = book;
    if (book_)
        connect(book_, &NameBook::namesChanged, this, [this] {
            takeNames();
            emit pictureChanged(picture_);
        });
    takeNames();
}

void GatewaySession::takeNames() {
    for (int i = 0; i < kSources; ++i)
        picture_.sourceNames[static_cast<std::size_t>(i)] =
            names_ ? names_->sourceName(i) : QString();
    for (int i = 0; i < kDestinations; ++i)
        picture_.destinationNames[static_cast<std::size_t>(i)] =
            names_ ? names_->destinationName(i) : QString();
}

NameWrite GatewaySession::rename(ClientId client, int nameIndex, const QString& name) {
    if (!book_ || nameIndex < 0 || nameIndex >= kSources + kDestinations)
        return NameWrite::NoSuchName;
    const bool source = nameIndex < kSources;
    const int row = source ? nameIndex : nameIndex - kSources;
    const QString before = book_->name(nameIndex);
    const NameWrite result = book_->rename(nameIndex, name);
    Record(QStringLiteral("%1 renamed %2 %3 from \"%4\" to \"%5\"%6")
               .arg(who(client), source ? QStringLiteral("source") : QStringLiteral("destination"),
                    QString::number(row + 1), before, name,
                    result == NameWrite::Stored
                        ? QString()
                        : QStringLiteral(": kept for this run, the settings file cannot be "
                                         "written")));
    return result;
}

const CrosspointState& GatewaySession::state() const {
    return link_.state();
}

ClientId GatewaySession::NewClientId() {
    static std::atomic<ClientId> next{1};
    return next++;
}

ClientId GatewaySession::addClient(const QString& protocol, const QString& address) {
    const ClientId id = NewClientId();
    registerClient(id, protocol, address);
    return id;
}

void GatewaySession::registerClient(ClientId client, const QString& protocol,
                                    const QString& address) {
    clients_[client] = Requester{client, protocol, address};
    queue_.addClient(client);
}

void GatewaySession::endRefusedRun(ClientId client) {
    const auto it = refusedRun_.find(client);
    if (it == refusedRun_.end())
        return;
    if (it->second > 1)
        Record(QStringLiteral("%1: %2 requests refused in all").arg(who(client)).arg(it->second));
    refusedRun_.erase(it);
}

void GatewaySession::removeClient(ClientId client) {
    endRefusedRun(client);
    const int dropped = queue_.waiting(client);
    if (dropped > 0)
        Record(QStringLiteral("%1 left with %2 request(s) waiting: dropped")
                   .arg(who(client))
                   .arg(dropped));
    queue_.removeClient(client);
    clients_.erase(client);
}

std::optional<Requester> GatewaySession::requester(ClientId client) const {
    const auto it = clients_.find(client);
    if (it == clients_.end())
        return std::nullopt;
    return it->second;
}

QString GatewaySession::who(ClientId client) const {
    const auto it = clients_.find(client);
    return it == clients_.end() ? QStringLiteral("client %1 (gone)").arg(client)
                                : Describe(it->second);
}

bool GatewaySession::ask(ClientId client, Request request) {
    request.client = client;
    if (!connected_) {
        Record(QStringLiteral("%1 asked for %2: refused, the router is not connected")
                   .arg(who(client), describe(request)));
        return false;
    }
    if (!queue_.push(request)) {
        // the first refusal of a run is told, the rest counted: a flood does not flood the log
        if (refusedRun_[client]++ == 0)
            Record(
                QStringLiteral("%1 asked for %2: refused, %3 requests are waiting already; "
                               "further refusals are counted")
                    .arg(who(client), describe(request), QString::number(queue_.waiting(client))));
        return false;
    }
    endRefusedRun(client);
    Record(QStringLiteral("%1 asks for %2").arg(who(client), describe(request)));
    // on the router's own frames anyone may unlock or undo a locked destination: recorded
    const std::optional<Requester> owner = owners_.owner(request.destination);
    if (request.kind != RequestKind::Route && request.kind != RequestKind::Lock && owner &&
        owner->client != client)
        Record(QStringLiteral("%1 of destination %2, locked by %3: allowed")
                   .arg(request.kind == RequestKind::Undo ? QStringLiteral("undo")
                                                          : QStringLiteral("unlock"))
                   .arg(request.destination + 1)
                   .arg(Describe(*owner)));
    return true;
}

void GatewaySession::setPanelPart(const std::optional<AskedPanel>& part) {
    panelPart_ = part;
}

bool GatewaySession::blocked(const Request& request) const {
    if (request.kind == RequestKind::Route)
        return false; // a later route simply replaces the request of its place
    const CrosspointState& s = link_.state();
    const auto d = static_cast<std::size_t>(request.destination);
    // one lock toggle or undo at a time per destination: the router acts on the first frame
    // of a run of codes, so two in a row would be one
    if (s.UndoCountdown[d] > 0 || s.LockRequest[d] || codeInLastFrame_[d])
        return true;
    if (request.kind != RequestKind::Undo || UndoLayersOf(s) == request.undoLayers)
        return false;
    // the undo code names its layers for every destination at once: another set of layers
    // waits until the running undos have gone out
    for (const std::uint8_t countdown : s.UndoCountdown)
        if (countdown > 0)
            return true;
    return false;
}

void GatewaySession::send(const Request& request) {
    CrosspointState& s = link_.state();
    const auto d = static_cast<std::size_t>(request.destination);
    Sent sent{request};
    switch (request.kind) {
    case RequestKind::Route:
        for (std::size_t i = 0; i < inFlight_.size(); ++i) {
            if (inFlight_[i].request.slot() == request.slot()) {
                settle(i, RequestOutcome::Superseded);
                break; // there is at most one per place
            }
        }
        RequestRow(s, request.layer)[d] = static_cast<std::uint8_t>(request.source);
        PendingRow(s, request.layer)[d] = true;
        break;
    case RequestKind::Lock:
    case RequestKind::Unlock:
        if (s.DestinationLocked[d] == (request.kind == RequestKind::Lock)) {
            settled_.emplace_back(request, RequestOutcome::Done); // as asked already
            return;
        }
        [[fallthrough]];
    case RequestKind::LockToggle:
        sent.lockedBefore = s.DestinationLocked[d];
        s.LockRequest[d] = true;
        owners_.toggleSent(request.destination, requester(request.client).value_or(Requester{}));
        break;
    case RequestKind::Undo:
        s.VideoEnabled = request.undoLayers & 1;
        s.Audio1Enabled = request.undoLayers & 2;
        s.Audio2Enabled = request.undoLayers & 4;
        s.UndoCountdown[d] = kUndoFrames;
        break;
    }
    inFlight_.push_back(sent);
}

void GatewaySession::beforeCommandFrame(bool sending) {
    // the router acts on the first of a run of codes: a new code for a destination waits until
    // a frame without one has gone out
    if (lastFrameSent_) {
        const QByteArray& last = link_.lastCommandFrame();
        for (std::size_t d = 0; d < kDestinations; ++d)
            codeInLastFrame_[d] =
                (static_cast<std::uint8_t>(last[1 + static_cast<int>(d)]) & 128) == 0;
    }
    lastFrameSent_ = sending;
    const AskedPanel& part = panelPart_ ? *panelPart_ : IdlePanelPart();
    PanelState& panel = link_.panel();
    panel.PanelAddress = part.address;
    panel.PanelWriteActive = part.writeActive;
    panel.PanelData = part.data;
    if (link_.isConnected() && link_.timers().packetReady.isRunning()) {
        // a report was just decoded: what it settles is settled before new requests go out,
        // so that a lock or route carried out now is not taken for one sent in this frame
        lockChanges_ = owners_.reported(link_.state().DestinationLocked);
        settleReported();
    }
    if (!sending)
        return; // requests wait for a frame that goes out
    queue_.takeFrame([this](const Request& r) {
        if (blocked(r))
            return false;
        send(r);
        return true;
    });
}

} // namespace rove::gateway
