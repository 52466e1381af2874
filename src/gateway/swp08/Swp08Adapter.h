#pragma once
// Between SW-P-08 messages and the gateway's session: what a client's message asks of the
// router, what it is answered, and what every client is told when the router's picture
// changes. Level = the router's layer (0 video, 1 audio ch 1, 2 audio ch 2 or data); matrix 0
// only. A request for another matrix, a level above 2, a number above 63 or a name length code
// above 04 is acknowledged by the connection and otherwise left unanswered, never acted on.
//
// Protect is the router's destination lock: a protect on any level locks the destination and
// every level reports it. The device number shown is the one the protecting client gave; a
// lock of the router's own (not seen asked) shows device 1023 "ROUTER", a desktop's 1022
// "DESKTOP", any other protocol's 1021 "VIDEOHUB". A protect only its device may remove:
// others' locks show state 2 (not to be changed remotely) and a disconnect of one is answered
// with the unchanged state.
//
// One table lists what is served: the 62 reply is made from it, and a message whose code it
// does not hold is not acted on.

#include "gateway/Request.h"
#include "gateway/RouterPicture.h"
#include "gateway/swp08/Swp08Messages.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace rove::gateway::swp08 {

inline const QString kProtocol = QStringLiteral("swp08");
inline constexpr int kRouterDevice = 1023;
inline constexpr int kDesktopDevice = 1022;
inline constexpr int kOtherDevice = 1021;

// A message for every client, in the form each last used (extended empty: one form for all).
struct Broadcast {
    QByteArray standard;
    QByteArray extended;
};

// What a message or a change leads to.
struct Actions {
    std::vector<QByteArray> reply; // to the client that asked
    std::vector<Broadcast> everyone;
    std::vector<Request> asks;                    // for the session, on behalf of the client
    std::vector<std::pair<int, QString>> renames; // name index (64 + d for a destination), name
};

class Adapter {
public:
    explicit Adapter(const RouterPicture& picture) : picture_(picture) {}

    void addClient(ClientId client, const QString& address);
    void removeClient(ClientId client);
    // The client last used the extended forms.
    bool extended(ClientId client) const;

    // A message of a client (its well-packaged frame's content).
    Actions handle(ClientId client, const QByteArray& message);
    // The router's picture changed: routes as 04 / 84, locks as 0D / 0F on every level, names
    // as 1E, each only where it changed.
    Actions pictureChanged(const RouterPicture& now);
    // A request of one of this server's clients was settled: a route held off gets the
    // unchanged tally; a protect or unprotect that did not happen, the real state to all.
    Actions settled(const Request& request, RequestOutcome outcome);

    const RouterPicture& picture() const { return picture_; }

    // The codes answered or acted on (in the order of the 62 reply), and the codes sent.
    static std::vector<std::uint8_t> AcceptedCodes();
    static std::vector<std::uint8_t> SentCodes();

private:
    struct Client {
        QString address;
        bool extended = false;
        int device = 0;
    };
    struct Served;
    static const std::vector<Served>& Table();

    // handlers, one per served code or family
    void interrogate(Client& c, const QByteArray& m, Actions& a);
    void connect(ClientId id, Client& c, const QByteArray& m, Actions& a);
    void tallyDump(Client& c, const QByteArray& m, Actions& a);
    void names(Client& c, const QByteArray& m, Actions& a);
    void protect(Client& c, const QByteArray& m, Actions& a);
    void protectDump(const QByteArray& m, Actions& a);
    void deviceName(const QByteArray& m, Actions& a);
    void updateNames(const QByteArray& m, Actions& a);
    void implementation(Actions& a);
    void dualStatus(Actions& a);

    ProtectWord protectOf(int destination) const;
    // 0D / 0F (by the state, or the code given) of the destination on every level, to all
    void tellProtect(int destination, Actions& a, std::uint8_t code = 0) const;
    QString deviceName(int device) const;

    RouterPicture picture_;
    std::map<ClientId, Client> clients_;
    // the device number each protect by one of this server's clients was asked with
    std::array<int, kDestinations> lockDevice_{};
};

} // namespace rove::gateway::swp08
