/*
 * Turns each SW-P-08 message of a known client into Actions: replies for that client and route
 * requests for the session. handle looks up the message's first byte in one static table of served
 * codes, refuses messages shorter than the row's minimum size, and calls the row's handler. The
 * same table yields the accepted and sent code lists of the implementation reply. Handlers decode
 * crosspoints from the standard or extended byte layout, drop anything outside matrix 0 or the
 * router's level and number ranges, and answer from the stored picture. Interrogate, connect and
 * tally dump also record which form the client last used, which extended() reports.
 */
#include "gateway/swp08/Swp08Adapter.h"

#include <algorithm>
#include <set>

namespace rove::gateway::swp08 {

namespace {

// Reads byte i as unsigned 0..255, so bytes above 0x7F do not turn negative. There is no bounds
// check; handle's minimum-size test keeps handlers' reads inside the message.
int At(const QByteArray& m, int i) {
    return static_cast<std::uint8_t>(m[i]);
}

// Matrix 0, a level of the router and a destination or source of it.
bool Ours(int matrix, int level, int number = 0, int other = 0) {
    // number and other default to 0, so a call that gives only matrix and level checks just those
    // two; number is bounded by kDestinations, other by kSources.
    return matrix == 0 && level >= 0 && level < kLayers && number >= 0 && number < kDestinations &&
           other >= 0 && other < kSources;
}

// The crosspoint of a standard (ML Mu dst [src]) or extended (mtx lvl dstHi dstLo [srcHi
// srcLo]) message from byte 1.
struct Crosspoint {
    int matrix = 0, level = 0, destination = 0, source = 0;
};
// Byte 1 holds the matrix in its high nibble and the level in its low one; byte 2 carries bits 4-6
// as the destination's multiple of 128 and bits 0-2 as the source's. Example: bytes 01 12 05 03
// give matrix 0, level 1, destination 1*128+5 = 133, source 2*128+3 = 259.
Crosspoint Standard(const QByteArray& m, bool withSource) {
    const int mu = At(m, 2);
    return {At(m, 1) >> 4, At(m, 1) & 15, (mu >> 4 & 7) * 128 + At(m, 3),
            withSource ? (mu & 7) * 128 + At(m, 4) : 0};
}
// Numbers are two bytes, high first: bytes 3 and 4 of 00 2A give destination 42.
Crosspoint Extended(const QByteArray& m, bool withSource) {
    return {At(m, 1), At(m, 2), At(m, 3) * 256 + At(m, 4),
            withSource ? At(m, 5) * 256 + At(m, 6) : 0};
}

} // namespace

// One row per accepted command code; several codes share a handler, which decodes the code again
// itself.
struct Adapter::Served {
    std::uint8_t code;
    // handle refuses shorter messages, which is what keeps each handler's fixed byte reads in
    // range.
    int minimumSize; // the command byte included
    // The table's captureless lambdas convert to this plain function pointer; each forwards to a
    // private member.
    void (*handle)(Adapter& self, ClientId id, Client& c, const QByteArray& m, Actions& a);
    // Read only by SentCodes.
    std::vector<std::uint8_t> replies; // the codes it may lead to
};

// Built once, on the first call; the row order is the order AcceptedCodes reports.
const std::vector<Adapter::Served>& Adapter::Table() {
    using A = Adapter;
    static const std::vector<Served> table{
        {code::Interrogate,
         4,
         [](A& s, ClientId, Client& c, const QByteArray& m, Actions& a) { s.interrogate(c, m, a); },
         {code::Tally}},
        {code::Connect,
         5,
         [](A& s, ClientId id, Client& c, const QByteArray& m, Actions& a) {
             s.connect(id, c, m, a);
         },
         {code::Tally, code::Connected}},
        {code::DualStatusRequest,
         1,
         [](A& s, ClientId, Client&, const QByteArray&, Actions& a) { s.dualStatus(a); },
         {code::DualStatus}},
        {code::ProtectInterrogate,
         4,
         [](A& s, ClientId, Client& c, const QByteArray& m, Actions& a) { s.protect(c, m, a); },
         {code::ProtectTally}},
        {code::ProtectConnect,
         5,
         [](A& s, ClientId, Client& c, const QByteArray& m, Actions& a) { s.protect(c, m, a); },
         {code::ProtectConnected}},
        {code::ProtectDisconnect,
         5,
         [](A& s, ClientId, Client& c, const QByteArray& m, Actions& a) { s.protect(c, m, a); },
         {code::ProtectDisconnected}},
        {code::DeviceNameRequest,
         3,
         [](A& s, ClientId, Client&, const QByteArray& m, Actions& a) { s.deviceName(m, a); },
         {code::DeviceName}},
        {code::ProtectDumpRequest,
         4,
         [](A& s, ClientId, Client&, const QByteArray& m, Actions& a) { s.protectDump(m, a); },
         {code::ProtectDump}},
        {code::TallyDumpRequest,
         2,
         [](A& s, ClientId, Client& c, const QByteArray& m, Actions& a) { s.tallyDump(c, m, a); },
         {code::TallyDump}},
        {code::ImplementationRequest,
         1,
         [](A& s, ClientId, Client&, const QByteArray&, Actions& a) { s.implementation(a); },
         {code::Implementation}},
        {code::SourceNamesRequest,
         3,
         [](A& s, ClientId, Client& c, const QByteArray& m, Actions& a) { s.names(c, m, a); },
         {code::SourceNames}},
        {code::SourceNameRequest,
         5,
         [](A& s, ClientId, Client& c, const QByteArray& m, Actions& a) { s.names(c, m, a); },
         {code::SourceNames}},
        {code::DestinationNamesRequest,
         3,
         [](A& s, ClientId, Client& c, const QByteArray& m, Actions& a) { s.names(c, m, a); },
         {code::DestinationNames}},
        {code::DestinationNameRequest,
         5,
         [](A& s, ClientId, Client& c, const QByteArray& m, Actions& a) { s.names(c, m, a); },
         {code::DestinationNames}},
        {code::UpdateNames,
         8,
         [](A& s, ClientId, Client&, const QByteArray& m, Actions& a) { s.updateNames(m, a); },
         {code::NamesUpdated}},
        {code::ExtInterrogate,
         5,
         [](A& s, ClientId, Client& c, const QByteArray& m, Actions& a) { s.interrogate(c, m, a); },
         {code::ExtTally}},
        {code::ExtConnect,
         7,
         [](A& s, ClientId id, Client& c, const QByteArray& m, Actions& a) {
             s.connect(id, c, m, a);
         },
         {code::ExtTally, code::ExtConnected}},
        {code::ExtTallyDumpRequest,
         3,
         [](A& s, ClientId, Client& c, const QByteArray& m, Actions& a) { s.tallyDump(c, m, a); },
         {code::ExtTallyDump}},
        {code::ExtSourceNamesRequest,
         4,
         [](A& s, ClientId, Client& c, const QByteArray& m, Actions& a) { s.names(c, m, a); },
         {code::ExtSourceNames}},
        {code::ExtSourceNameRequest,
         6,
         [](A& s, ClientId, Client& c, const QByteArray& m, Actions& a) { s.names(c, m, a); },
         {code::ExtSourceNames}},
        {code::ExtDestinationNamesRequest,
         4,
         [](A& s, ClientId, Client& c, const QByteArray& m, Actions& a) { s.names(c, m, a); },
         {code::ExtDestinationNames}},
        {code::ExtDestinationNameRequest,
         6,
         [](A& s, ClientId, Client& c, const QByteArray& m, Actions& a) { s.names(c, m, a); },
         {code::ExtDestinationNames}},
    };
    return table;
}

// One entry per row, in table order.
std::vector<std::uint8_t> Adapter::AcceptedCodes() {
    std::vector<std::uint8_t> codes;
    for (const Served& s : Table())
        codes.push_back(s.code);
    return codes;
}

// The set drops duplicates and sorts ascending: Tally, named by both Interrogate and Connect,
// appears once.
std::vector<std::uint8_t> Adapter::SentCodes() {
    std::set<std::uint8_t> codes;
    for (const Served& s : Table())
        codes.insert(s.replies.begin(), s.replies.end());
    return {codes.begin(), codes.end()};
}

void Adapter::addClient(ClientId client, const QString& address) {
    // operator[] creates the entry; for an id already present only the address is replaced, so its
    // extended flag and device stay.
    clients_[client].address = address;
}

void Adapter::removeClient(ClientId client) {
    // An unknown id is a no-op.
    clients_.erase(client);
}

bool Adapter::extended(ClientId client) const {
    const auto it = clients_.find(client);
    // An unknown client reads as not extended.
    return it != clients_.end() && it->second.extended;
}

// An empty message, an unknown client, a code the table lacks or a message below the row's minimum
// size all give empty Actions.
Actions Adapter::handle(ClientId client, const QByteArray& message) {
    Actions a;
    const auto c = clients_.find(client);
    if (message.isEmpty() || c == clients_.end())
        return a;
    const auto& table = Table();
    // Linear search; the first row with the code wins.
    const auto served = std::find_if(table.begin(), table.end(),
                                     [&](const Served& s) { return s.code == At(message, 0); });
    if (served != table.end() && message.size() >= served->minimumSize)
        served->handle(*this, client, c->second, message, a);
    return a;
}

void Adapter::interrogate(Client& c, const QByteArray& m, Actions& a) {
    // The extended bit of the command code sets the form the reply, and later replies to this
    // client, use.
    c.extended = At(m, 0) & code::Extended;
    const Crosspoint x = c.extended ? Extended(m, false) : Standard(m, false);
    if (!Ours(x.matrix, x.level, x.destination))
        return;
    // Ours has just bounded level and destination, so these indexes stay inside the picture.
    a.reply.push_back(CrosspointMessage(code::Tally, c.extended, x.level, x.destination,
                                        picture_.sources[static_cast<std::size_t>(x.level)]
                                                        [static_cast<std::size_t>(x.destination)]));
}

// A valid connect ends one of three ways: the current tally when the route cannot be made now, an
// immediate Connected when nothing would change, or a Route request for the session.
void Adapter::connect(ClientId id, Client& c, const QByteArray& m, Actions& a) {
    c.extended = At(m, 0) & code::Extended;
    const Crosspoint x = c.extended ? Extended(m, true) : Standard(m, true);
    if (!Ours(x.matrix, x.level, x.destination, x.source))
        return;
    const int now =
        picture_
            .sources[static_cast<std::size_t>(x.level)][static_cast<std::size_t>(x.destination)];
    // With the router disconnected or the destination locked, no request is made and the client
    // learns the route as it stands.
    if (!picture_.connected || picture_.locked[static_cast<std::size_t>(x.destination)]) {
        // held off: the route as it stays
        a.reply.push_back(CrosspointMessage(code::Tally, c.extended, x.level, x.destination, now));
    } else if (now == x.source) {
        // nothing for the router to change and report: confirmed at once
        a.reply.push_back(
            CrosspointMessage(code::Connected, c.extended, x.level, x.destination, now));
    } else {
        // The request carries the client's id so that settled can address the tally to it if the
        // route is not made.
        Request r;
        r.kind = RequestKind::Route;
        r.destination = x.destination;
        r.layer = x.level;
        r.source = x.source;
        r.client = id;
        a.asks.push_back(r);
    }
}

void Adapter::tallyDump(Client& c, const QByteArray& m, Actions& a) {
    c.extended = At(m, 0) & code::Extended;
    // Standard form packs matrix and level into byte 1's nibbles; extended form gives each its own
    // byte.
    const int matrix = c.extended ? At(m, 1) : At(m, 1) >> 4;
    const int level = c.extended ? At(m, 2) : At(m, 1) & 15;
    // Only matrix and level are checked; a dump covers every destination of the level.
    if (!Ours(matrix, level))
        return;
    const auto& row = picture_.sources[static_cast<std::size_t>(level)];
    // Copied into a plain vector<int> for TallyDump, which may return several messages.
    const std::vector<int> sources(row.begin(), row.end());
    for (QByteArray& reply : TallyDump(c.extended, level, sources))
        a.reply.push_back(std::move(reply));
}

// One handler for the eight name requests, standard and extended, all names or one, sources or
// destinations.
void Adapter::names(Client&, const QByteArray& m, Actions& a) {
    const int cmd = At(m, 0);
    const bool extended = cmd & code::Extended;
    // E4..E7 follow 64..67 in the same order
    const int base = extended ? cmd - code::ExtSourceNamesRequest + code::SourceNamesRequest : cmd;
    const bool single = base == code::SourceNameRequest || base == code::DestinationNameRequest;
    // Relies on the two source codes being the lower pair of the four standard codes.
    const bool sources = base <= code::SourceNameRequest;
    const int at = extended ? 3 : 2; // the length code
    const int matrix = extended ? At(m, 1) : At(m, 1) >> 4;
    const int level = extended ? At(m, 2) : At(m, 1) & 15;
    const int lengthCode = At(m, at);
    // A single request names its number in the two bytes after the length code; a whole-list
    // request starts at 0.
    const int first = single ? At(m, at + 1) * 256 + At(m, at + 2) : 0;
    // A length code that NameLength maps to 0 gets no reply.
    if (!Ours(matrix, level, first) || NameLength(lengthCode) == 0)
        return;
    const auto& all = sources ? picture_.sourceNames : picture_.destinationNames;
    // A single request answers with just the name at first; otherwise the whole list goes out,
    // starting at 0.
    const std::vector<QString> names = single ? std::vector<QString>{all[std::size_t(first)]}
                                              : std::vector<QString>(all.begin(), all.end());
    for (QByteArray& reply : NamesMessages(sources ? code::SourceNames : code::DestinationNames,
                                           extended, level, lengthCode, first, names))
        a.reply.push_back(std::move(reply));
}

void Adapter::implementation(Actions& a) {
    // Rebuilt from the table on every request.
    a.reply.push_back(ImplementationMessage(SentCodes(), AcceptedCodes()));
}

void Adapter::dualStatus(Actions& a) {
    // active, the idle card fine
    a.reply.push_back(QByteArray::fromHex("090200"));
}

} // namespace rove::gateway::swp08
