#pragma once
// The router's own frames over TCP, for desktops: to each connected desktop the gateway is a
// router. Every report of the real router goes out to every desktop as a status frame; the
// requests in each desktop's command frames go into the session's queue, and one desktop at a
// time has its panel part passed on. Everything from a client is bounded: its input is cut into
// frames of 291 bytes as it comes, garbage skipped; a client whose unread output passes the
// limit is dropped; connections past the most clients, or from an address the allow-list does
// not name, are closed at once. Every connect, disconnect and refusal is logged.
//
// The server may live on a thread of its own (the gateway runs it so): then the link's thread
// never waits on the desks' sockets, and what the server tells the session reaches it in order
// through the session's event queue.

#include "gateway/AllowList.h"
#include "gateway/DeskRequests.h"
#include "gateway/DeskSockets.h"
#include "gateway/GatewaySession.h"
#include "gateway/Request.h"
#include "gateway/ServerDoor.h"
#include "link/CommandFrameReader.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <functional>
#include <map>
#include <memory>

namespace rove::gateway {

inline constexpr quint16 kDefaultDeskPort = 9291;

struct DeskServerOptions : ServingOptions {
    DeskServerOptions() { port = kDefaultDeskPort; }
};

class DeskServer final : public QObject {
    Q_OBJECT
public:
    DeskServer(GatewaySession& session, DeskServerOptions options, QObject* parent = nullptr);
    ~DeskServer() override;

    // Starts listening; false with the reason in error.
    bool start(QString* error);
    quint16 port() const { return server_.serverPort(); }
    int clientCount() const { return static_cast<int>(clients_.size()); }
    std::optional<ClientId> panelHolder() const { return panel_.holder(); }
    // Bytes read from all clients since the start.
    quint64 bytesRead() const { return bytesRead_; }
    // Closes every client and stops listening; from the server's thread.
    void stop();

private:
    struct Client {
        ClientId id = 0;
        QString address;
        CommandFrameReader reader;
        DeskRequests requests;
        bool panelRefusedTold = false;
        quint64 faultsTold = 0;
    };

    void accept(qintptr descriptor);
    void read(Client& client, const QByteArray& bytes);
    void frame(Client& client, const CommandContent& content);
    void broadcast(const QByteArray& statusFrame);
    void drop(ClientId id, const QString& why);
    void toSession(std::function<void(GatewaySession&)> f) { ToSession(session_, std::move(f)); }

    GatewaySession& session_;
    DeskServerOptions options_;
    DeskListener server_{this}; // a child, so that it moves to the server's thread with it
    DeskSockets sockets_{this};
    std::map<ClientId, std::unique_ptr<Client>> clients_;
    PanelTransfer panel_;
    quint64 bytesRead_ = 0;
};

} // namespace rove::gateway
