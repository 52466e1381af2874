/*
 * Serves SW-P-08 clients. Each has a Connection that decodes its bytes. Its messages go to the
 * Adapter, whose Actions apply carries out: replies go to the asker, requests and renames are
 * queued until the read finishes and then passed to the session, and broadcasts go to every
 * client. Writes over the output limit mark a client in tooSlow_ instead of dropping it, and
 * dropTooSlow drops it once the loops that were writing have finished. The resend timer runs only
 * while there are clients.
 */
#include "gateway/swp08/Swp08Server.h"

#include "gateway/ServerDoor.h"

#include <algorithm>

namespace rove::gateway::swp08 {

namespace {

// what one client gets handled per wakeup: many frames, and a turn for the others soon
constexpr qint64 kReadChunk = 4 * 1024;
const QString kLabel = QStringLiteral("SW-P-08");

} // namespace

// The adapter takes its first picture here; the header says this runs in the session's thread.
Server::Server(GatewaySession& session, ServerOptions options, QObject* parent)
    : QObject(parent), session_(session), options_(std::move(options)),
      adapter_(session.picture()) {
    server_.onConnection = [this](qintptr descriptor) { accept(descriptor); };
    sockets_.readChunk = kReadChunk;
    // A read may write replies that pass the output limit, so too-slow clients are dropped once
    // the read is done.
    sockets_.onRead = [this](ClientId id, const QByteArray& bytes) {
        if (const auto it = clients_.find(id); it != clients_.end())
            read(*it->second, bytes);
        dropTooSlow();
    };
    // The reason "disconnected" is logged as is; every other reason gets the "dropped: " prefix.
    sockets_.onClosed = [this](ClientId id) { drop(id, QStringLiteral("disconnected")); };
    resendTimer_.setInterval(kResendCheckMs);
    connect(&resendTimer_, &QTimer::timeout, this, &Server::resend);
    connect(&session_, &GatewaySession::pictureChanged, this, &Server::pictureChanged);
    connect(&session_, &GatewaySession::requestSettled, this, &Server::settled);
    // now() counts milliseconds from here and times each send and each resend tick.
    clock_.start();
}

Server::~Server() {
    stop();
}

bool Server::start(QString* error) {
    return OpenDoor(server_, kLabel, options_, error);
}

void Server::stop() {
    server_.close();
    resendTimer_.stop();
    // drop erases the client, so the loop ends once every client has been dropped.
    while (!clients_.empty())
        drop(clients_.begin()->first, QStringLiteral("the gateway stops"));
}

void Server::accept(qintptr descriptor) {
    const std::optional<Taken> taken =
        TakeConnection(static_cast<int>(descriptor), kLabel, options_, clientCount(), sockets_,
                       session_, kProtocol);
    // A refused connection adds nothing.
    if (!taken)
        return;
    auto client = std::make_unique<Client>();
    client->id = taken->id;
    client->address = taken->peer;
    const ClientId id = client->id;
    // The write goes through Server::write by id, so it is subject to the output limit.
    client->connection.write = [this, id](const QByteArray& bytes) { write(id, bytes); };
    Client* c = client.get();
    // The raw pointer stays valid while clients_ owns the Client. The unique_ptr keeps the Client
    // at one address even as the map changes.
    client->connection.onMessage = [this, c](const QByteArray& m) { message(*c, m); };
    adapter_.addClient(id, taken->peer);
    clients_.emplace(id, std::move(client));
    if (!resendTimer_.isActive())
        resendTimer_.start();
}

void Server::read(Client& client, const QByteArray& bytes) {
    // feed may call message once for each frame, filling forSession_. The exchange below leaves it
    // empty for the next read.
    client.connection.feed(bytes, now());
    // the session hears of the requests once their ACKs are on their way
    for (auto& f : std::exchange(forSession_, {}))
        ToSession(session_, std::move(f));
    const quint64 broken = client.connection.counts().broken;
    // told once per client and then counted: a client sending garbage fills no log
    if (broken > 0 && client.brokenTold == 0) {
        // Only whether brokenTold is nonzero matters. Later broken frames are counted by the
        // connection and never logged.
        client.brokenTold = broken;
        Record(QStringLiteral("%1 client %2 sent a badly packaged frame: answered NAK, further "
                              "ones are counted")
                   .arg(kLabel)
                   .arg(client.id));
    }
}

void Server::message(Client& client, const QByteArray& message) {
    apply(&client, adapter_.handle(client.id, message));
}

// asker is null for picture changes, so only broadcasts go out. Every send in one call carries the
// same timestamp.
void Server::apply(Client* asker, const Actions& actions) {
    const qint64 t = now();
    if (asker) {
        for (const QByteArray& m : actions.reply)
            asker->connection.send(m, t);
        for (const Request& r : actions.asks)
            forSession_.push_back([id = asker->id, r](GatewaySession& s) { s.ask(id, r); });
        for (const std::pair<int, QString>& rename : actions.renames)
            forSession_.push_back([id = asker->id, rename](GatewaySession& s) {
                s.rename(id, rename.first, rename.second);
            });
    }
    for (const Broadcast& b : actions.everyone)
        for (auto& [id, client] : clients_)
            client->connection.send(
                !b.extended.isEmpty() && adapter_.extended(id) ? b.extended : b.standard, t);
}

void Server::pictureChanged(const RouterPicture& picture) {
    apply(nullptr, adapter_.pictureChanged(picture));
    dropTooSlow();
}

void Server::settled(const Request& request, RequestOutcome outcome) {
    const auto it = clients_.find(request.client);
    // The asker may have gone before its request settled; then nothing is sent.
    if (it == clients_.end())
        return;
    apply(it->second.get(), adapter_.settled(request, outcome));
    dropTooSlow();
}

void Server::resend() {
    const qint64 t = now();
    for (auto& [id, client] : clients_)
        client->connection.tick(t);
    dropTooSlow();
    // The timer is restarted by accept when the next client arrives.
    if (clients_.empty())
        resendTimer_.stop();
}

void Server::write(ClientId id, const QByteArray& bytes) {
    // The limit counts unsent bytes plus this write: with a limit of 1000, 900 unsent plus 200 new
    // is 1100, so the write is skipped; exactly 1000 passes. A client appears in tooSlow_ at most
    // once.
    if (sockets_.unsent(id) + bytes.size() > options_.outputLimit) {
        if (std::find(tooSlow_.begin(), tooSlow_.end(), id) == tooSlow_.end())
            tooSlow_.push_back(id);
        return;
    }
    sockets_.write(id, bytes);
}

void Server::dropTooSlow() {
    // after the loops that wrote, which must not lose their place
    for (const ClientId id : std::exchange(tooSlow_, {}))
        drop(id, QStringLiteral("more than %1 bytes unread").arg(options_.outputLimit));
}

void Server::drop(ClientId id, const QString& why) {
    const auto it = clients_.find(id);
    // A client that is already gone is ignored, so dropping one id twice does nothing.
    if (it == clients_.end())
        return;
    // Moved out before erasing, so its counts can still be logged.
    std::unique_ptr<Client> client = std::move(it->second);
    clients_.erase(it);
    sockets_.remove(id);
    adapter_.removeClient(id);
    const Connection& c = client->connection;
    Record(QStringLiteral("%1 client %2 (%3) %4; %5 messages, %6 badly packaged, %7 stray bytes, "
                          "%8 resent, %9 given up")
               .arg(kLabel)
               .arg(id)
               .arg(client->address,
                    why == QStringLiteral("disconnected") ? why : QStringLiteral("dropped: ") + why)
               .arg(c.counts().messages)
               .arg(c.counts().broken)
               .arg(c.counts().strayBytes)
               .arg(c.resent())
               .arg(c.givenUp()));
    // The session is told last, through its queue like every other request.
    ToSession(session_, [id](GatewaySession& session) { session.removeClient(id); });
}

} // namespace rove::gateway::swp08
