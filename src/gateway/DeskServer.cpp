/*
 * Serves the desk protocol on its listener. accept() creates a Client for each new descriptor, and
 * DeskSockets passes that client's bytes to read(). read() feeds the frame reader, whose frames
 * reach frame(), where the client's DeskRequests and the shared PanelTransfer become calls posted
 * to the session. Each routerFrame from the session is written to every client by broadcast().
 * drop() is where every client leaves, whether it disconnected, fell behind or the server stopped.
 * It ends a panel transfer the client held before the session hears that the client is gone.
 */
#include "gateway/DeskServer.h"

#include "gateway/GatewaySession.h"
#include "gateway/ServerDoor.h"

namespace rove::gateway {

namespace {

constexpr qint64 kReadChunk = 64 * 1024;
const QString kProtocol = QStringLiteral("desk");
// How long after the status frames went out the desks' answers are left to gather.
constexpr int kAnswerWindowMs = 4;

} // namespace

DeskServer::DeskServer(GatewaySession& session, DeskServerOptions options, QObject* parent)
    : QObject(parent), session_(session), options_(std::move(options)) {
    server_.onConnection = [this](qintptr descriptor) { accept(descriptor); };
    sockets_.readChunk = kReadChunk;
    sockets_.onRead = [this](ClientId id, const QByteArray& bytes) {
        // Bytes for an id that is not in clients_ are ignored.
        if (const auto it = clients_.find(id); it != clients_.end())
            read(*it->second, bytes);
    };
    sockets_.onClosed = [this](ClientId id) { drop(id, QStringLiteral("disconnected")); };
    // This uses Qt's automatic connection. When the server lives on a different thread from the
    // session, each status frame arrives through the server's event queue and broadcast runs on
    // the server's thread.
    connect(&session_, &GatewaySession::routerFrame, this, &DeskServer::broadcast);
}

DeskServer::~DeskServer() {
    stop();
}

bool DeskServer::start(QString* error) {
    return OpenDoor(server_, kProtocol, options_, error);
}

void DeskServer::stop() {
    server_.close();
    // drop() erases the entry, so taking the first remaining client each time ends when none is
    // left.
    while (!clients_.empty())
        drop(clients_.begin()->first, QStringLiteral("the gateway stops"));
}

void DeskServer::accept(qintptr descriptor) {
    const std::optional<Taken> taken =
        TakeConnection(static_cast<int>(descriptor), kProtocol, options_, clientCount(), sockets_,
                       session_, kProtocol);
    // Without a result, no Client is created for the descriptor.
    if (!taken)
        return;
    auto client = std::make_unique<Client>();
    client->id = taken->id;
    client->address = taken->peer;
    clients_.emplace(taken->id, std::move(client));
    // a desktop that connects while the router is there sees it from the next frame on
}

void DeskServer::read(Client& client, const QByteArray& bytes) {
    bytesRead_ += static_cast<quint64>(bytes.size());
    // Each frame found in the bytes goes to frame(). A fault goes to the second callback along
    // with its byte offset. Both callbacks hold client by reference, and it stays valid because
    // the Client lives in a unique_ptr inside clients_.
    client.reader.feed(
        bytes, [this, &client](const CommandContent& content) { frame(client, content); },
        [&client](CommandFrameFault fault, int at) {
            // told once per client and then counted: a client sending garbage fills no log
            if (client.faultsTold++ == 0)
                Record(QStringLiteral("desk client %1 sent a frame with %2 at byte %3: "
                                      "skipped, further ones are counted")
                           .arg(client.id)
                           .arg(QString::fromLatin1(CommandFrameFaultText(fault)))
                           .arg(at));
        });
}

void DeskServer::frame(Client& client, const CommandContent& content) {
    // Each request is copied into its own call, so the posted work never refers to client, which
    // may be dropped before the call runs.
    for (const Request& request : client.requests.next(content))
        toSession([id = client.id, request](GatewaySession& session) { session.ask(id, request); });

    // panelRefusedTold limits a refused client to one log line per run of refused frames. It is
    // cleared on Taken and on Idle, so a client that stops asking and then asks again is logged
    // again.
    switch (panel_.update(client.id, content.panel)) {
    case PanelTransfer::Outcome::Taken:
        client.panelRefusedTold = false;
        Record(QStringLiteral("desk client %1 holds the panel transfer (panel %2)")
                   .arg(client.id)
                   .arg(content.panel.address + 1));
        // The part is copied now. The session gets this frame's part even if later frames change
        // panel_ before the call runs.
        toSession([part = panel_.part()](GatewaySession& session) { session.setPanelPart(part); });
        break;
    case PanelTransfer::Outcome::Holding:
        toSession([part = panel_.part()](GatewaySession& session) { session.setPanelPart(part); });
        break;
    case PanelTransfer::Outcome::Released:
        Record(QStringLiteral("desk client %1 ended its panel transfer").arg(client.id));
        toSession([](GatewaySession& session) { session.setPanelPart(std::nullopt); });
        break;
    case PanelTransfer::Outcome::Refused:
        if (!client.panelRefusedTold)
            Record(QStringLiteral("desk client %1 asks for a panel transfer: not passed on, desk "
                                  "client %2 holds it")
                       .arg(client.id)
                       .arg(*panel_.holder()));
        client.panelRefusedTold = true;
        break;
    case PanelTransfer::Outcome::Idle:
        client.panelRefusedTold = false;
        break;
    }
}

void DeskServer::broadcast(const QByteArray& statusFrame) {
    // Reads are held first, so the desks' answers to this frame are read together after
    // kAnswerWindowMs.
    sockets_.holdReads(kAnswerWindowMs);
    std::vector<ClientId> tooSlow; // dropped after the loop, which must not lose its place
    for (auto& [id, client] : clients_) {
        // For example, with an outputLimit of 1000 and 800 bytes still unsent, a 291-byte frame
        // makes 1091. The client gets nothing more and is dropped.
        if (sockets_.unsent(id) + statusFrame.size() > options_.outputLimit) {
            tooSlow.push_back(id);
            continue;
        }
        sockets_.write(id, statusFrame);
    }
    for (const ClientId id : tooSlow)
        drop(id, QStringLiteral("more than %1 bytes unread").arg(options_.outputLimit));
}

void DeskServer::drop(ClientId id, const QString& why) {
    const auto it = clients_.find(id);
    if (it == clients_.end())
        return;
    // The Client is moved out before erasing it, so its reader counts can still be logged below.
    std::unique_ptr<Client> client = std::move(it->second);
    clients_.erase(it);
    sockets_.remove(id);
    // The session is told about the ended transfer before removeClient. Both calls go through the
    // same queue, in that order.
    if (panel_.remove(id)) {
        Record(QStringLiteral("desk client %1 left holding the panel transfer: ended").arg(id));
        toSession([](GatewaySession& session) { session.setPanelPart(std::nullopt); });
    }
    const CommandReaderCounts& n = client->reader.counts();
    Record(QStringLiteral("desk client %1 (%2) %3; %4 frames, %5 refused, %6 broken, %7 stray "
                          "bytes")
               .arg(id)
               .arg(client->address,
                    why == QStringLiteral("disconnected") ? why : QStringLiteral("dropped: ") + why)
               .arg(n.frames)
               .arg(n.malformed)
               .arg(n.broken)
               .arg(n.strayBytes));
    toSession([id](GatewaySession& session) { session.removeClient(id); });
}

} // namespace rove::gateway
