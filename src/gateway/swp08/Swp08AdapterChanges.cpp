// The adapter's protects, names and device names, and what every client is told of a change.

#include "gateway/swp08/Swp08Adapter.h"

namespace rove::gateway::swp08 {

namespace {

// Reads byte i as unsigned 0..255; callers rely on handle's minimum-size check.
int At(const QByteArray& m, int i) {
    return static_cast<std::uint8_t>(m[i]);
}

// The host of an address, its last 8 characters (where hosts of one network differ).
QString ShortHost(const QString& address) {
    // QString::right returns a host of 8 characters or fewer whole.
    return HostOf(address).right(8);
}

// The runs of changed names as (first, count).
template <typename Names>
std::vector<std::pair<int, int>> ChangedRuns(const Names& before, const Names& now) {
    // Consecutive changed indexes merge into one run: changes at 2, 3, 4 and 7 give (2,3) and
    // (7,1). The loop runs over now's size, so before must be at least as long.
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < static_cast<int>(now.size()); ++i) {
        if (before[std::size_t(i)] == now[std::size_t(i)])
            continue;
        if (!runs.empty() && runs.back().first + runs.back().second == i)
            ++runs.back().second;
        else
            runs.emplace_back(i, 1);
    }
    return runs;
}

// The type byte of a 75 message, also used for the 1E broadcasts.
constexpr int kSourceNamesType = 0;
constexpr int kDestinationNamesType = 2;

} // namespace

// Unlocked gives state 0 device 0; a router lock 2 with 1023; a lock by this protocol 1 with the
// recorded device; a desk lock 2 with 1022; any other 2 with 1021.
ProtectWord Adapter::protectOf(int destination) const {
    const auto d = static_cast<std::size_t>(destination);
    if (!picture_.locked[d])
        return {0, 0};
    const Requester& owner = picture_.lockOwner[d];
    if (owner.isRouter())
        return {2, kRouterDevice};
    if (owner.protocol == kProtocol)
        return {1, lockDevice_[d]};
    return {2, owner.protocol == QStringLiteral("desk") ? kDesktopDevice : kOtherDevice};
}

void Adapter::tellProtect(int destination, Actions& a, std::uint8_t code) const {
    const ProtectWord p = protectOf(destination);
    // Code 0 means choose by the state: connected while locked, disconnected otherwise.
    if (code == 0)
        code = p.state != 0 ? code::ProtectConnected : code::ProtectDisconnected;
    for (int level = 0; level < kLayers; ++level)
        a.everyone.push_back({ProtectMessage(code, level, p.state, destination, p.device), {}});
}

void Adapter::protect(Client& c, const QByteArray& m, Actions& a) {
    const int cmd = At(m, 0);
    // Protect messages are read only in the standard layout.
    const int matrix = At(m, 1) >> 4, level = At(m, 1) & 15;
    const int mu = At(m, 2);
    const int d = (mu >> 4 & 7) * 128 + At(m, 3);
    if (matrix != 0 || level >= kLayers || d >= kDestinations)
        return;
    // Taken before anything changes, so every reply shows the state as it is now.
    const ProtectWord p = protectOf(d);
    if (cmd == code::ProtectInterrogate) {
        a.reply.push_back(ProtectMessage(code::ProtectTally, level, p.state, d, p.device));
        return;
    }
    // The client's device number: the multiplier's low 3 bits times 128 plus byte 4, e.g. 03 and
    // 7F give 3*128+127 = 511.
    const int device = (mu & 7) * 128 + At(m, 4);
    const bool locked = picture_.locked[std::size_t(d)];
    Request r;
    r.destination = d;
    if (cmd == code::ProtectConnect && !locked && picture_.connected) {
        // The device goes with the client, not the request; pictureChanged copies it into
        // lockDevice_ once the lock appears.
        c.device = device;
        r.kind = RequestKind::Lock;
        a.asks.push_back(r);
    } else if (cmd == code::ProtectDisconnect && locked && p.state == 1 && p.device == device &&
               picture_.connected) {
        // Only a lock held by this protocol, state 1, whose recorded device equals the one given
        // is asked to be removed.
        r.kind = RequestKind::Unlock;
        a.asks.push_back(r);
    } else {
        // the answer to what was asked, with the state as it is (and stays): protected
        // already, not protected, or not this device's
        a.everyone.push_back(
            {ProtectMessage(cmd == code::ProtectConnect ? code::ProtectConnected
                                                        : code::ProtectDisconnected,
                            level, p.state, d, p.device),
             {}});
    }
}

// Reports from first through the last destination; ProtectDump may split the words over several
// messages. A first past the range gets no reply.
void Adapter::protectDump(const QByteArray& m, Actions& a) {
    const int matrix = At(m, 1) >> 4, level = At(m, 1) & 15;
    const int first = At(m, 2) * 256 + At(m, 3);
    if (matrix != 0 || level >= kLayers || first >= kDestinations)
        return;
    std::vector<ProtectWord> words;
    for (int d = first; d < kDestinations; ++d)
        words.push_back(protectOf(d));
    for (QByteArray& reply : ProtectDump(level, first, words))
        a.reply.push_back(std::move(reply));
}

// Fixed names come first; then a current client whose last protect used the device; then the owner
// of a state-1 lock recorded with that device, which covers a client that has left. Otherwise the
// name is empty.
QString Adapter::deviceName(int device) const {
    switch (device) {
    case kRouterDevice:
        return QStringLiteral("ROUTER");
    case kDesktopDevice:
        return QStringLiteral("DESKTOP");
    case kOtherDevice:
        return QStringLiteral("VIDEOHUB");
    default:
        break;
    }
    for (const auto& [id, c] : clients_)
        if (c.device == device)
            return ShortHost(c.address);
    for (int d = 0; d < kDestinations; ++d)
        if (protectOf(d).state == 1 && lockDevice_[std::size_t(d)] == device)
            return ShortHost(picture_.lockOwner[std::size_t(d)].address);
    return {};
}

void Adapter::deviceName(const QByteArray& m, Actions& a) {
    // The device is byte 1's low 3 bits times 128 plus byte 2.
    const int device = (At(m, 1) & 7) * 128 + At(m, 2);
    a.reply.push_back(DeviceNameMessage(device, deviceName(device)));
}

void Adapter::updateNames(const QByteArray& m, Actions& a) {
    // 75 type length matrix level firstHi firstLo count names...
    const int type = At(m, 1), length = NameLength(At(m, 2));
    const int matrix = At(m, 3), level = At(m, 4);
    const int first = At(m, 5) * 256 + At(m, 6), count = At(m, 7);
    // Source names map to indexes from 0, destination names from kSources, matching the renames
    // convention; any other type gives -1 and is refused.
    const int base = type == kSourceNamesType ? 0 : type == kDestinationNamesType ? kSources : -1;
    // The range check and the size check together ensure the message holds every one of the count
    // names at full length.
    if (base < 0 || length == 0 || matrix != 0 || level >= kLayers || count < 1 ||
        first + count > kDestinations || m.size() < 8 + count * length)
        return;
    for (int i = 0; i < count; ++i) {
        // Names are Latin-1, padded with spaces to the fixed length; the padding is trimmed.
        QString name = QString::fromLatin1(m.mid(8 + i * length, length));
        while (name.endsWith(QLatin1Char(' ')))
            name.chop(1);
        a.renames.emplace_back(base + first + i, name);
    }
    // the names are told as 1E to every client once the book has them (pictureChanged)
}

Actions Adapter::pictureChanged(const RouterPicture& now) {
    Actions a;
    // The new picture is in place before the loops, so protectOf and tellProtect below report the
    // new locks.
    const RouterPicture before = std::move(picture_);
    picture_ = now;
    for (int level = 0; level < kLayers; ++level) {
        const auto& was = before.sources[std::size_t(level)];
        const auto& is = now.sources[std::size_t(level)];
        // Each changed route is broadcast as Connected in both forms, so each client gets the one
        // it last used.
        for (int d = 0; d < kDestinations; ++d)
            if (was[std::size_t(d)] != is[std::size_t(d)])
                a.everyone.push_back(
                    {CrosspointMessage(code::Connected, false, level, d, is[std::size_t(d)]),
                     CrosspointMessage(code::Connected, true, level, d, is[std::size_t(d)])});
    }
    for (int d = 0; d < kDestinations; ++d) {
        const auto i = std::size_t(d);
        // A destination is told only when its lock or its owner changed.
        if (before.locked[i] == now.locked[i] && before.lockOwner[i] == now.lockOwner[i])
            continue;
        const Requester& owner = now.lockOwner[i];
        if (now.locked[i] && owner.protocol == kProtocol) {
            const auto c = clients_.find(owner.client);
            // A lock by this protocol takes the device its client last asked with, or 1021 when
            // that client is gone. The entry is left as is on unlock; protectOf ignores it while
            // unlocked.
            lockDevice_[i] = c != clients_.end() ? c->second.device : kOtherDevice;
        }
        tellProtect(d, a);
    }
    for (const auto& [first, count] : ChangedRuns(before.sourceNames, now.sourceNames))
        a.everyone.push_back({NamesUpdatedMessage(kSourceNamesType, first, count), {}});
    for (const auto& [first, count] : ChangedRuns(before.destinationNames, now.destinationNames))
        a.everyone.push_back({NamesUpdatedMessage(kDestinationNamesType, first, count), {}});
    return a;
}

Actions Adapter::settled(const Request& request, RequestOutcome outcome) {
    Actions a;
    // Only a failed request needs an answer; a done or superseded one is reported by
    // pictureChanged.
    if (outcome == RequestOutcome::Done || outcome == RequestOutcome::Superseded)
        return a;
    const auto c = clients_.find(request.client);
    // If the asking client has left, nothing is sent, not even the protect broadcast.
    if (c == clients_.end())
        return a;
    if (request.kind == RequestKind::Route) {
        // The tally reports the route as it still stands, to the asker only.
        const int now =
            picture_.sources[std::size_t(request.layer)][std::size_t(request.destination)];
        a.reply.push_back(CrosspointMessage(code::Tally, c->second.extended, request.layer,
                                            request.destination, now));
    } else if (request.kind == RequestKind::Lock || request.kind == RequestKind::Unlock) {
        // The code is forced to the one that was asked, with the actual state, to every client.
        tellProtect(request.destination, a,
                    request.kind == RequestKind::Lock ? code::ProtectConnected
                                                      : code::ProtectDisconnected);
    }
    return a;
}

} // namespace rove::gateway::swp08
