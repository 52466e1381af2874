#pragma once
// The one place that knows the router's state and who asked for what. It sits on the link core
// (RouterLink): between each status frame and its answer it takes a command frame's worth of
// requests from the queue into the request tables and sets the panel part; after the answer it
// tells every server, once, what the router reported: the status frame to pass on, the requests
// the report settled and the locks that changed hands. Nothing here waits for a client.

#include "gateway/LockOwners.h"
#include "gateway/Request.h"
#include "gateway/RequestQueue.h"
#include "gateway/RouterPicture.h"
#include "link/CommandDecoder.h"
#include "link/LinkView.h"

#include <QLoggingCategory>
#include <QObject>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace rove {
class NameBook;
class RouterLink;
enum class NameWrite;
} // namespace rove

namespace rove::gateway {

// "rove.gateway": clients, their requests and what became of them, refusals.
Q_DECLARE_LOGGING_CATEGORY(lcGateway)
// Records one line of the gateway in the event log (memory only until the event has ended),
// from any thread: the line is handed to the log's thread.
void Record(const QString& text);

class GatewaySession final : public QObject, private LinkView {
    Q_OBJECT
public:
    // Takes the link's view and its beforeCommandFrame hook for as long as it lives.
    explicit GatewaySession(RouterLink& link, QObject* parent = nullptr);
    ~GatewaySession() override;

    // A client of one of the servers; the number is new for every connection.
    ClientId addClient(const QString& protocol, const QString& address);
    // A number for a new client, from any thread: a server on a thread of its own numbers its
    // client with it and then registers it here, in the session's thread, before its requests.
    static ClientId NewClientId();
    void registerClient(ClientId client, const QString& protocol, const QString& address);
    // The client is gone: what it had waiting is dropped; what went out stays with the router.
    void removeClient(ClientId client);
    std::optional<Requester> requester(ClientId client) const;

    // A request of a client for the router. Refused (false, with a log line) while the router
    // is not connected and past the client's bound of waiting requests. What became of it is
    // told by requestSettled once the router has reported it (a lock or unlock that finds the
    // lock as asked is done at once).
    bool ask(ClientId client, Request request);
    // A client renames a source (nameIndex 0..63) or a destination (64 + 0..63), as the name
    // book numbers them: stored in the settings, logged, and told to every view.
    NameWrite rename(ClientId client, int nameIndex, const QString& name);

    // The panel part the router gets: a desktop's that holds the panel transfer, or none for
    // the gateway's own idle part (address 0, no write, the default map).
    void setPanelPart(const std::optional<AskedPanel>& part);

    bool routerConnected() const { return connected_; }
    const CrosspointState& state() const;
    const LockOwners& lockOwners() const { return owners_; }
    // The names of the sources and destinations, which the log lines give beside the numbers
    // (none: numbers alone). They must outlive the session.
    void setNames(const NameProvider* names) { names_ = names; }
    // The same, from a book the clients may rename in; its renames, whoever made them, are
    // told to every server through pictureChanged.
    void setNameBook(NameBook* book);
    // What the servers show of the router; pictureChanged tells every change of it.
    const RouterPicture& picture() const { return picture_; }
    const RequestQueue& queue() const { return queue_; }
    // Requests sent to the router and not yet settled.
    int inFlight() const { return static_cast<int>(inFlight_.size()); }
    // The status frame of the router's last report as the servers pass it on; empty until the
    // router is connected.
    const QByteArray& lastStatusFrame() const { return lastStatusFrame_; }

signals:
    // The router's report of one status frame, in the connected state, as a status frame to
    // pass on. Emitted after the router's frame was answered.
    void routerFrame(const QByteArray& statusFrame);
    void requestSettled(const rove::gateway::Request& request,
                        rove::gateway::RequestOutcome outcome);
    void lockChanged(const rove::gateway::LockOwners::Change& change);
    void routerConnectedChanged(bool connected);
    // Something the servers show changed: a route, a lock or its owner, a name, the router
    // heard or lost. Emitted once per report or rename, after the answer, with the whole
    // picture.
    void pictureChanged(const rove::gateway::RouterPicture& picture);

private:
    struct Sent {
        Request request;
        bool lockedBefore = false; // a lock toggle: the lock when it went out
        int lockedReports = 0;     // a route: reports since it went out with its destination locked
    };

    // LinkView
    void statusRefresh(const StatusRefresh& refresh, const CrosspointState& state) override;
    void connectedChanged(bool connected) override;
    void portOpenChanged(bool) override {}
    void portError(const QString&) override {}
    void panelRefresh() override {}

    void beforeCommandFrame(bool sending);
    bool blocked(const Request& request) const;
    void send(const Request& request);
    void settle(std::size_t index, RequestOutcome outcome);
    void settleReported();
    bool lockCodeInFlight(int destination) const;
    void giveUpEverything();
    void announce();
    QString who(ClientId client) const;
    QString describe(const Request& request) const { return Describe(request, names_); }
    void endRefusedRun(ClientId client);
    void updatePicture();
    void takeNames();

    RouterLink& link_;
    RequestQueue queue_;
    LockOwners owners_;
    const NameProvider* names_ = nullptr;
    std::map<ClientId, Requester> clients_;
    std::map<ClientId, quint64> refusedRun_; // refusals since the client's last accepted request
    std::vector<Sent> inFlight_;
    // settled during an answer step, told once the answer is out
    std::vector<std::pair<Request, RequestOutcome>> settled_;
    std::vector<LockOwners::Change> lockChanges_;
    RowFlags codeInLastFrame_{}; // the last frame sent carried a lock or undo code for it
    bool lastFrameSent_ = false;
    std::optional<AskedPanel> panelPart_;
    bool connected_ = false;
    QByteArray lastStatusFrame_;
    NameBook* book_ = nullptr;
    RouterPicture picture_;
};

// Runs f on the session in the session's thread: at once when that is the caller's, otherwise
// queued, in the order asked. A server on a thread of its own reaches the session only so.
void ToSession(GatewaySession& session, std::function<void(GatewaySession&)> f);

} // namespace rove::gateway

Q_DECLARE_METATYPE(rove::gateway::Request)
Q_DECLARE_METATYPE(rove::gateway::RequestOutcome)
