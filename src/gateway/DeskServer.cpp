#include "gateway/DeskServer.h"

#include "gateway/GatewaySession.h"

#include <QTcpSocket>
#include <algorithm>
#include <sys/socket.h>

namespace rove::gateway {

namespace {

constexpr qint64 kReadChunk = 64 * 1024;
const QString kProtocol = QStringLiteral("desk");

QString Peer(const QTcpSocket& socket) {
    const QHostAddress address = socket.peerAddress();
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + address.toString() + QLatin1Char(']')
                             : address.toString();
    return host + QLatin1Char(':') + QString::number(socket.peerPort());
}

// Writes a status frame to a desk. With nothing of its own waiting, the frame goes to the
// socket at once, which spares the socket's buffer and its write notifier a round through the
// event loop for each desk and frame; what the network does not take at once, and every frame
// while something waits, goes through the socket's buffer in order.
void Send(QTcpSocket& socket, const QByteArray& frame) {
    qint64 sent = 0;
    if (socket.bytesToWrite() == 0 && socket.socketDescriptor() >= 0) {
        const ssize_t n =
            ::send(static_cast<int>(socket.socketDescriptor()), frame.constData(),
                   static_cast<std::size_t>(frame.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0)
            sent = n;
    }
    if (sent < frame.size())
        socket.write(frame.constData() + sent, frame.size() - sent);
}

} // namespace

DeskServer::DeskServer(GatewaySession& session, DeskServerOptions options, QObject* parent)
    : QObject(parent), session_(session), options_(std::move(options)) {
    // many desks may connect at once (all of them after a restart): the queue of connections
    // not yet taken holds them all, and each is taken, or refused, as soon as it is seen
    server_.setListenBacklogSize(std::clamp(options_.maxClients, 50, 4096));
    server_.setMaxPendingConnections(std::clamp(options_.maxClients, 30, 4096));
    connect(&server_, &QTcpServer::newConnection, this, &DeskServer::accept);
    connect(&session_, &GatewaySession::routerFrame, this, &DeskServer::broadcast);
}

DeskServer::~DeskServer() {
    stop();
}

bool DeskServer::start(QString* error) {
    if (server_.listen(options_.listen, options_.port)) {
        Record(QStringLiteral("desk server listening on %1:%2 for at most %3 clients%4")
                   .arg(options_.listen.toString())
                   .arg(server_.serverPort())
                   .arg(options_.maxClients)
                   .arg(options_.allow.isEmpty()
                            ? QString()
                            : QStringLiteral(", from ") +
                                  options_.allow.texts().join(QStringLiteral(", "))));
        return true;
    }
    if (error)
        *error = QStringLiteral("cannot listen on %1:%2: %3")
                     .arg(options_.listen.toString())
                     .arg(options_.port)
                     .arg(server_.errorString());
    return false;
}

void DeskServer::stop() {
    server_.close();
    while (!clients_.empty())
        drop(clients_.begin()->first, QStringLiteral("the gateway stops"));
}

void DeskServer::toSession(std::function<void(GatewaySession&)> f) {
    GatewaySession* session = &session_;
    QMetaObject::invokeMethod(
        session, [session, f = std::move(f)] { f(*session); }, Qt::AutoConnection);
}

void DeskServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        const QString peer = Peer(*socket);
        QString refusal;
        if (!options_.allow.allows(socket->peerAddress()))
            refusal = QStringLiteral("not an allowed address");
        else if (clientCount() >= options_.maxClients)
            refusal = QStringLiteral("%1 clients connected already").arg(clientCount());
        if (!refusal.isEmpty()) {
            Record(QStringLiteral("desk connection from %1 refused: %2").arg(peer, refusal));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto client = std::make_unique<Client>();
        client->id = GatewaySession::NewClientId();
        toSession([id = client->id, peer](GatewaySession& session) {
            session.registerClient(id, kProtocol, peer);
        });
        client->address = peer;
        client->socket = socket;
        socket->setParent(this);
        socket->setReadBufferSize(kReadChunk);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        const ClientId id = client->id;
        connect(socket, &QTcpSocket::readyRead, this, [this, id] {
            if (const auto it = clients_.find(id); it != clients_.end())
                read(*it->second);
        });
        connect(socket, &QTcpSocket::disconnected, this,
                [this, id] { drop(id, QStringLiteral("disconnected")); });
        clients_.emplace(id, std::move(client));
        Record(QStringLiteral("desk client %1 connected from %2").arg(id).arg(peer));
        // a desktop that connects while the router is there sees it from the next frame on
    }
}

void DeskServer::read(Client& client) {
    const ClientId id = client.id;
    // the socket holds at most kReadChunk; take it in pieces and cut frames as they complete
    while (client.socket->bytesAvailable() > 0) {
        const QByteArray bytes = client.socket->read(kReadChunk);
        if (bytes.isEmpty())
            break;
        bytesRead_ += static_cast<quint64>(bytes.size());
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
        if (clients_.find(id) == clients_.end())
            return; // dropped on the way
    }
}

void DeskServer::frame(Client& client, const CommandContent& content) {
    for (const Request& request : client.requests.next(content))
        toSession([id = client.id, request](GatewaySession& session) { session.ask(id, request); });

    switch (panel_.update(client.id, content.panel)) {
    case PanelTransfer::Outcome::Taken:
        client.panelRefusedTold = false;
        Record(QStringLiteral("desk client %1 holds the panel transfer (panel %2)")
                   .arg(client.id)
                   .arg(content.panel.address + 1));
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
    std::vector<ClientId> tooSlow; // dropped after the loop, which must not lose its place
    for (auto& [id, client] : clients_) {
        if (client->socket->bytesToWrite() + statusFrame.size() > options_.outputLimit) {
            tooSlow.push_back(id);
            continue;
        }
        Send(*client->socket, statusFrame);
    }
    for (const ClientId id : tooSlow)
        drop(id, QStringLiteral("more than %1 bytes unread").arg(options_.outputLimit));
}

void DeskServer::drop(ClientId id, const QString& why) {
    const auto it = clients_.find(id);
    if (it == clients_.end())
        return;
    std::unique_ptr<Client> client = std::move(it->second);
    clients_.erase(it);
    QTcpSocket* socket = client->socket;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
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
