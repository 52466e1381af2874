#pragma once
// The Videohub protocol for one level of the router (0 video, 1 audio ch 1, 2 audio ch 2 or
// data): to each client the gateway is a Videohub of 64 inputs and 64 outputs. On connect a
// client gets the prelude; its blocks become routes, renames and locks for the session; the
// router's reports (pictureChanged) reach every client as the lines they changed, the locks
// in each client's own view. Everything from a client is bounded: its lines and blocks by the
// parser, its unread output by outputLimit (past it the client is dropped); connections past
// the most clients, or from an address the allow-list does not name, are closed at once.
// A client that sends nothing, not even its keepalive, for idleLimitMs is dropped.
// Every connect, disconnect and refusal is logged; what a client sends that is not understood
// is logged once and then counted.
//
// The servers of the three levels may share a thread of their own (the gateway runs them so):
// the link's thread never waits on their sockets.

#include "gateway/AllowList.h"
#include "gateway/DeskSockets.h"
#include "gateway/GatewaySession.h"
#include "gateway/RouterPicture.h"
#include "gateway/ServerDoor.h"
#include "gateway/videohub/VideohubAdapter.h"
#include "gateway/videohub/VideohubConnection.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <map>
#include <memory>

namespace rove::gateway::videohub {

inline constexpr quint16 kDefaultPort = 9990;

struct ServerOptions : ServingOptions {
    ServerOptions() { port = kDefaultPort; }
    // A client that sends nothing for this long is dropped (0: never). Its keepalive, PING:,
    // comes every 15 s from the usual clients: one that is silent this long is gone.
    int idleLimitMs = 60 * 1000;
    LevelConfig level;
};

// What a level's unique ID is made from: this machine's ID (/etc/machine-id, when there is one)
// and the settings file's path. The same on every run of one installation, another for a
// gateway with settings of its own; nothing is stored for it.
QByteArray InstallationKey(const QString& settingsPath);

class Server final : public QObject {
    Q_OBJECT
public:
    // Takes the session's picture as it is now; from then on it follows pictureChanged.
    Server(GatewaySession& session, ServerOptions options, QObject* parent = nullptr);
    ~Server() override;

    // Starts listening; false with the reason in error.
    bool start(QString* error);
    quint16 port() const { return listener_.serverPort(); }
    int clientCount() const { return static_cast<int>(clients_.size()); }
    // Bytes read from all clients since the start.
    quint64 bytesRead() const { return bytesRead_; }
    // Closes every client and stops listening; from the server's thread.
    void stop();

private:
    void accept(qintptr descriptor);
    void read(Connection& client, const QByteArray& bytes);
    // Answers a block; false when the answer would pass the client's bound of unread output.
    bool block(Connection& client, const Block& block);
    void show(const RouterPicture& picture);
    // Writes to the client unless its unread output would pass the bound; false: it must go.
    bool write(const Connection& client, const QByteArray& text);
    void drop(ClientId id, const QString& why);
    void dropIdle();
    QString name() const;

    GatewaySession& session_;
    ServerOptions options_;
    RouterPicture picture_;
    DeskListener listener_{this}; // children, so that they move to the server's thread with it
    DeskSockets sockets_{this};
    std::map<ClientId, std::unique_ptr<Connection>> clients_;
    quint64 bytesRead_ = 0;
    QElapsedTimer clock_;
    QTimer idleCheck_{this};
};

} // namespace rove::gateway::videohub
