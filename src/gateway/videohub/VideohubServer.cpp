/*
 * Serves one router level to Videohub clients. Each connection the listener hands over becomes a
 * Connection in clients_; the sockets' onRead feeds its parser, and each finished block goes to
 * block(). block() writes Handle's reply back and passes its requests and renames to the session.
 * picture_ is the server's copy of the router picture, read by the prelude and by Handle; show()
 * replaces it on each pictureChanged and sends every client the lines that changed. write() bounds
 * each client's unread output, and drop() is the one place a client leaves clients_ and the
 * session is told.
 */
#include "gateway/videohub/VideohubServer.h"

#include "gateway/ServerDoor.h"

#include <QFile>
#include <algorithm>
#include <unordered_map>
#include <vector>

namespace rove::gateway::videohub {

namespace {

// How many bytes are asked of a socket at a time.
constexpr qint64 kReadChunk = 16 * 1024;
const QString kProtocol = QStringLiteral("videohub");

} // namespace

// At most 64 bytes of the machine ID are read and then trimmed. Without the file, the key is only
// the LF and the settings path.
QByteArray InstallationKey(const QString& settingsPath) {
    QFile machine(QStringLiteral("/etc/machine-id"));
    const QByteArray id = machine.open(QIODevice::ReadOnly) ? machine.read(64).trimmed() : "";
    return id + '\n' + settingsPath.toUtf8();
}

Server::Server(GatewaySession& session, ServerOptions options, QObject* parent)
    : QObject(parent), session_(session), options_(std::move(options)),
      picture_(session.picture()) {
    listener_.onConnection = [this](qintptr descriptor) { accept(descriptor); };
    sockets_.readChunk = kReadChunk;
    // Bytes may still arrive for an id that drop() has already removed; they are ignored.
    sockets_.onRead = [this](ClientId id, const QByteArray& bytes) {
        if (const auto it = clients_.find(id); it != clients_.end())
            read(*it->second, bytes);
    };
    sockets_.onClosed = [this](ClientId id) { drop(id, QStringLiteral("disconnected")); };
    connect(&session_, &GatewaySession::pictureChanged, this, &Server::show);
    clock_.start();
    if (options_.idleLimitMs > 0) {
        // checked a few times within the limit: a silent client goes within a quarter of it
        idleCheck_.setInterval(std::max(1, options_.idleLimitMs / 4));
        connect(&idleCheck_, &QTimer::timeout, this, &Server::dropIdle);
    }
}

void Server::dropIdle() {
    const qint64 now = clock_.elapsed();
    std::vector<ClientId> idle; // dropped after the loop, which must not lose its place
    for (const auto& [id, client] : clients_)
        if (now - client->lastInputMs >= options_.idleLimitMs)
            idle.push_back(id);
    // The limit is shown in seconds as a fraction, so 60000 reads "60 s" and 1500 reads "1.5 s".
    for (const ClientId id : idle)
        drop(id, QStringLiteral("it sent nothing for %1 s").arg(options_.idleLimitMs / 1000.0));
}

Server::~Server() {
    stop();
}

QString Server::name() const {
    return QStringLiteral("videohub %1").arg(LevelName(options_.level.level, picture_.dataMode));
}

bool Server::start(QString* error) {
    if (!OpenDoor(listener_, name(), options_, error))
        return false;
    // With no limit the timer is never started, and the constructor connected no timeout to it.
    if (options_.idleLimitMs > 0)
        idleCheck_.start();
    return true;
}

void Server::stop() {
    listener_.close();
    idleCheck_.stop();
    // drop() erases the entry, so the map is emptied from its front until nothing is left.
    while (!clients_.empty())
        drop(clients_.begin()->first, QStringLiteral("the gateway stops"));
}

void Server::accept(qintptr descriptor) {
    const std::optional<Taken> taken =
        TakeConnection(static_cast<int>(descriptor), name(), options_, clientCount(), sockets_,
                       session_, kProtocol);
    // An empty result is a connection that was not taken; nothing is kept for it.
    if (!taken)
        return;
    auto client = std::make_unique<Connection>();
    client->id = taken->id;
    client->address = taken->peer;
    client->host = HostOf(taken->peer);
    // The idle clock starts at accept, so a client that never sends anything counts as silent from
    // its connect.
    client->lastInputMs = clock_.elapsed();
    const ClientId id = client->id;
    Connection& c = *client;
    // The client goes into the map before its prelude is written so that drop() finds it when the
    // write fails. c stays valid because the Connection lives on the heap behind the unique_ptr.
    clients_.emplace(id, std::move(client));
    if (!write(c, PreludeText(options_.level, picture_, c.host)))
        drop(id, QStringLiteral("its prelude cannot be sent"));
}

void Server::read(Connection& client, const QByteArray& bytes) {
    // Every byte counts, garbage included, and any input resets the idle clock, even part of a
    // line.
    bytesRead_ += static_cast<quint64>(bytes.size());
    client.lastInputMs = clock_.elapsed();
    // the client is dropped only once the parser is done with its bytes
    bool tooSlow = false;
    // Once one answer cannot be written, later blocks in the same bytes are still parsed but not
    // answered.
    const ParseFault fault = client.parser.feed(bytes, [&](const Block& b) {
        if (!tooSlow)
            tooSlow = !block(client, b);
    });
    // A passed output bound is reported ahead of a parse fault found in the same bytes.
    if (tooSlow)
        drop(client.id, QStringLiteral("more than %1 bytes unread").arg(options_.outputLimit));
    else if (fault != ParseFault::None)
        drop(client.id,
             QStringLiteral("it sent %1").arg(QString::fromLatin1(ParseFaultText(fault))));
}

bool Server::block(Connection& client, const Block& block) {
    ++client.blocks;
    const Answer answer = Handle(block, options_.level, picture_, client.host);
    // refused counts every block answered NAK, but only the first one is logged. Its header is cut
    // to 40 bytes and passed through LabelBytes, so control characters show as blanks in the log.
    if (!answer.understood && client.refused++ == 0)
        Record(QStringLiteral("%1 client %2 sent a block that is not understood (\"%3\"): NAK, "
                              "further ones are counted")
                   .arg(name())
                   .arg(client.id)
                   .arg(QString::fromUtf8(LabelBytes(QString::fromUtf8(block.header.left(40))))));
    const ClientId id = client.id;
    if (!answer.requests.empty())
        // a take goes to the session whole: its routes wait side by side in the queue
        ToSession(session_, [id, requests = answer.requests](GatewaySession& session) {
            for (const Request& r : requests)
                session.ask(id, r);
        });
    // Renames go to the session in a call of their own, after the requests of the same block.
    if (!answer.renames.isEmpty())
        ToSession(session_, [id, renames = answer.renames](GatewaySession& session) {
            for (const auto& [index, name] : renames)
                session.rename(id, index, name);
        });
    // A block with no reply, one the protocol does not know, counts as answered.
    return answer.reply.isEmpty() || write(client, answer.reply);
}

void Server::show(const RouterPicture& picture) {
    // From here on, picture_ holds the new picture, whether or not anything is sent.
    const RouterPicture before = std::move(picture_);
    picture_ = picture;
    if (!before.connected && !picture.connected)
        return; // names changed with no router: the prelude tells them once it is there
    QByteArray shared;
    // There are three cases. When the router is lost, every client gets the device block and
    // nothing of its own. When it is heard again, shared stays empty and each client gets the
    // whole prelude for its host. While it stays connected, clients get the shared changes plus
    // their host's lock changes.
    if (before.connected && !picture.connected)
        shared = DeviceText(options_.level, picture);
    else if (before.connected)
        shared = SharedChanges(options_.level, before, picture);
    // the rest depends on the client's address: made once per address
    std::unordered_map<QString, QByteArray> ownView;
    const auto view = [&](const QString& host) -> const QByteArray& {
        auto it = ownView.find(host);
        if (it == ownView.end())
            it = ownView
                     .emplace(host, !before.connected && picture.connected
                                        ? PreludeText(options_.level, picture, host)
                                        : LockChanges(before, picture, host))
                     .first;
        return it->second;
    };
    std::vector<ClientId> tooSlow; // dropped after the loop, which must not lose its place
    for (auto& [id, client] : clients_) {
        // Without the router no per-client text is needed, so view() is not called.
        const QByteArray& own = picture.connected ? view(client->host) : QByteArray();
        if (shared.isEmpty() && own.isEmpty())
            continue;
        // the text shared by all goes out as it is (no copy per client) where it is all
        if (!write(*client, own.isEmpty() ? shared : shared.isEmpty() ? own : shared + own))
            tooSlow.push_back(id);
    }
    for (const ClientId id : tooSlow)
        drop(id, QStringLiteral("more than %1 bytes unread").arg(options_.outputLimit));
}

bool Server::write(const Connection& client, const QByteArray& text) {
    // The write is all or nothing. With a bound of 1000, 900 bytes unsent and 200 to write,
    // nothing is written and the caller drops the client.
    if (sockets_.unsent(client.id) + text.size() > options_.outputLimit)
        return false;
    sockets_.write(client.id, text);
    return true;
}

void Server::drop(ClientId id, const QString& why) {
    // An id that is no longer in the map is ignored, so a second drop of the same client does
    // nothing.
    const auto it = clients_.find(id);
    if (it == clients_.end())
        return;
    // The Connection is moved out before the erase so that its address and counts can still be
    // logged.
    const std::unique_ptr<Connection> client = std::move(it->second);
    clients_.erase(it);
    sockets_.remove(id);
    // "disconnected" is logged as it stands; any other reason gets the prefix "dropped: ".
    Record(QStringLiteral("%1 client %2 (%3) %4; %5 blocks, %6 answered NAK")
               .arg(name())
               .arg(id)
               .arg(client->address,
                    why == QStringLiteral("disconnected") ? why : QStringLiteral("dropped: ") + why)
               .arg(client->blocks)
               .arg(client->refused));
    // The session is told of every client that leaves, whatever the reason.
    ToSession(session_, [id](GatewaySession& session) { session.removeClient(id); });
}

} // namespace rove::gateway::videohub
