#pragma once
// SW-P-08 for the facility's control systems and panels: every client may route, tally, name
// and protect, and is told every change the router reports, whatever caused it. The server
// runs on a thread of its own (the gateway runs it so): the link's thread never waits on its
// clients, and what the server asks of the session reaches it in order through the session's
// event queue. Everything from a client is bounded: its decoder holds at most one frame, the
// messages waiting for its ACK are bounded, and a client whose unread output passes the limit
// is dropped; connections past the most clients, or from an address the allow-list does not
// name, are closed at once. Every connect, disconnect and refusal is logged.

#include "gateway/AllowList.h"
#include "gateway/DeskSockets.h"
#include "gateway/GatewaySession.h"
#include "gateway/ServerDoor.h"
#include "gateway/swp08/Swp08Adapter.h"
#include "gateway/swp08/Swp08Connection.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

namespace rove::gateway::swp08 {

inline constexpr quint16 kDefaultPort = 8910;
// How often the messages waiting for an ACK are looked at.
inline constexpr int kResendCheckMs = 100;

struct ServerOptions : ServingOptions {
    ServerOptions() { port = kDefaultPort; }
};

class Server final : public QObject {
    Q_OBJECT
public:
    // Reads the session's picture now, in the session's thread; follows it from then on.
    Server(GatewaySession& session, ServerOptions options, QObject* parent = nullptr);
    ~Server() override;

    // Starts listening; false with the reason in error.
    bool start(QString* error);
    quint16 port() const { return server_.serverPort(); }
    int clientCount() const { return static_cast<int>(clients_.size()); }
    // Closes every client and stops listening; from the server's thread.
    void stop();

private:
    struct Client {
        ClientId id = 0;
        QString address;
        Connection connection;
        quint64 brokenTold = 0;
    };

    void accept(qintptr descriptor);
    void read(Client& client, const QByteArray& bytes);
    void message(Client& client, const QByteArray& message);
    void apply(Client* asker, const Actions& actions);
    void pictureChanged(const RouterPicture& picture);
    void settled(const Request& request, RequestOutcome outcome);
    void resend();
    void write(ClientId id, const QByteArray& bytes);
    void dropTooSlow();
    void drop(ClientId id, const QString& why);
    qint64 now() const { return clock_.elapsed(); }

    GatewaySession& session_;
    ServerOptions options_;
    Adapter adapter_;
    DeskListener server_{this}; // children, so that they move to the server's thread with it
    DeskSockets sockets_{this};
    QTimer resendTimer_{this};
    QElapsedTimer clock_;
    std::map<ClientId, std::unique_ptr<Client>> clients_;
    std::vector<ClientId> tooSlow_;
    // what a client's read asks of the session, handed on after its ACKs were written
    std::vector<std::function<void(GatewaySession&)>> forSession_;
};

} // namespace rove::gateway::swp08
