/*
 * Speaks the Videohub text protocol for one level. It builds the prelude and each block's text
 * from a RouterPicture, and answers a client's block with an Answer: the ACK or NAK text plus any
 * route or lock requests and renames. It also computes the text that tells clients what changed
 * between two pictures. Lock states are seen from a client's host, so lock changes are worked out
 * per host (LockChanges), apart from the changes every client shares (SharedChanges).
 */
#include "gateway/videohub/VideohubAdapter.h"

#include <optional>

namespace rove::gateway::videohub {

namespace {

const QByteArray kPreamble = QByteArrayLiteral("PROTOCOL PREAMBLE:");
const QByteArray kDevice = QByteArrayLiteral("VIDEOHUB DEVICE:");
const QByteArray kInputLabels = QByteArrayLiteral("INPUT LABELS:");
const QByteArray kOutputLabels = QByteArrayLiteral("OUTPUT LABELS:");
const QByteArray kLocks = QByteArrayLiteral("VIDEO OUTPUT LOCKS:");
const QByteArray kRouting = QByteArrayLiteral("VIDEO OUTPUT ROUTING:");
const QByteArray kConfiguration = QByteArrayLiteral("CONFIGURATION:");
const QByteArray kPing = QByteArrayLiteral("PING:");
// The only configuration sent or accepted.
const QByteArray kTakeModeOff = QByteArrayLiteral("Take Mode: false");

QByteArray PreambleText() {
    return BlockText(kPreamble, {QByteArrayLiteral("Version: 2.8")});
}

// Works for any indexable list of names. Items are numbered from 0 in list order.
template <typename Names> QByteArray LabelsText(const QByteArray& header, const Names& names) {
    QList<std::pair<int, QByteArray>> items;
    for (int i = 0; i < int(names.size()); ++i)
        items.append({i, LabelBytes(names[i])});
    return ItemsText(header, items);
}

// One letter per destination, from LockView for this host.
QByteArray LocksText(const RouterPicture& picture, const QString& host) {
    QList<std::pair<int, QByteArray>> items;
    for (int d = 0; d < kDestinations; ++d)
        items.append({d, QByteArray(1, LockView(picture, d, host))});
    return ItemsText(kLocks, items);
}

// Decimal source numbers for every destination of the given row.
QByteArray RoutingText(const RowBytes& sources) {
    QList<std::pair<int, QByteArray>> items;
    for (int d = 0; d < kDestinations; ++d)
        items.append({d, QByteArray::number(sources[d])});
    return ItemsText(kRouting, items);
}

// The block the header names as it stands now; none for a header of no block we send, or,
// without the router, of a block that shows it.
std::optional<QByteArray> BlockNow(const QByteArray& header, const LevelConfig& config,
                                   const RouterPicture& picture, const QString& host) {
    // The preamble and device blocks are answered even without the router; the rest need it
    // connected.
    if (header == kPreamble)
        return PreambleText();
    if (header == kDevice)
        return DeviceText(config, picture);
    if (!picture.connected)
        return std::nullopt;
    if (header == kInputLabels)
        return LabelsText(kInputLabels, picture.sourceNames);
    if (header == kOutputLabels)
        return LabelsText(kOutputLabels, picture.destinationNames);
    if (header == kLocks)
        return LocksText(picture, host);
    // Only the configured level's row is shown.
    if (header == kRouting)
        return RoutingText(picture.sources[config.level]);
    if (header == kConfiguration)
        return BlockText(kConfiguration, {kTakeModeOff});
    return std::nullopt;
}

// PING counts as known, though it has no block of its own.
bool KnownHeader(const QByteArray& header) {
    return header == kPreamble || header == kDevice || header == kInputLabels ||
           header == kOutputLabels || header == kLocks || header == kRouting ||
           header == kConfiguration || header == kPing;
}

// Every line an item with an index below 64; none when one is not.
std::optional<std::vector<Item>> Items(const QList<QByteArray>& lines) {
    std::vector<Item> items;
    for (const QByteArray& line : lines) {
        const std::optional<Item> item = ParseItem(line);
        if (!item || item->index >= kDestinations)
            return std::nullopt;
        items.push_back(*item);
    }
    return items;
}

// One to four decimal digits, with no sign, and below `below`. "0063" gives 63. "64" with below 64
// gives none, and so does "12345". Four digits keep n under 10000.
std::optional<int> Number(const QByteArray& text, int below) {
    if (text.isEmpty() || text.size() > 4)
        return std::nullopt;
    int n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n < below ? std::optional<int>(n) : std::nullopt;
}

Answer Nak() {
    return Answer{NakText(), {}, {}, false};
}

// All or nothing: a bad source or a locked destination anywhere NAKs the block, and the requests
// gathered so far are dropped.
Answer Routes(const std::vector<Item>& items, const LevelConfig& config,
              const RouterPicture& picture) {
    Answer answer{AckText(), {}, {}, true};
    for (const Item& item : items) {
        const std::optional<int> source = Number(item.value, kSources);
        // the router carries out no route to a locked output, whoever holds the lock
        if (!source || picture.locked[item.index])
            return Nak();
        Request r;
        r.kind = RequestKind::Route;
        r.destination = item.index;
        r.layer = config.level;
        r.source = *source;
        answer.requests.push_back(r);
    }
    return answer;
}

// offset 0 is for input labels and kSources for output labels, so output 3 is renamed as kSources
// + 3. An unchanged name adds no rename but is still ACKed.
Answer Labels(const std::vector<Item>& items, int offset, const RouterPicture& picture) {
    Answer answer{AckText(), {}, {}, true};
    for (const Item& item : items) {
        const QString name = CutLabel(item.value);
        const QString& now =
            offset == 0 ? picture.sourceNames[item.index] : picture.destinationNames[item.index];
        if (name != now)
            answer.renames.append({offset + item.index, name});
    }
    return answer;
}

// O locks, U unlocks what this host holds or nobody holds, and F unlocks whoever holds it. A
// request is added only if it changes the state: O on a destination this host already holds (view
// 'O', locked) adds nothing but is ACKed.
Answer Locks(const std::vector<Item>& items, const RouterPicture& picture, const QString& host) {
    Answer answer{AckText(), {}, {}, true};
    for (const Item& item : items) {
        const char view = LockView(picture, item.index, host);
        Request r;
        r.destination = item.index;
        if (item.value == "O") {
            if (view == 'L')
                return Nak(); // held by another: it stays theirs
            r.kind = RequestKind::Lock;
        } else if (item.value == "U") {
            if (view == 'L')
                return Nak(); // only the owner unlocks; F forces it
            r.kind = RequestKind::Unlock;
        } else if (item.value == "F") {
            r.kind = RequestKind::Unlock;
        } else {
            return Nak();
        }
        if ((r.kind == RequestKind::Lock) != picture.locked[item.index])
            answer.requests.push_back(r);
    }
    return answer;
}

} // namespace

// Level 0 is video and level 1 is audio 1. Every other level is data or audio 2, depending on
// dataMode.
QString LevelName(int level, bool dataMode) {
    switch (level) {
    case 0:
        return QStringLiteral("video");
    case 1:
        return QStringLiteral("audio 1");
    default:
        return dataMode ? QStringLiteral("data") : QStringLiteral("audio 2");
    }
}

QString ModelName(int level, bool dataMode) {
    return QStringLiteral("Rove Vodev 64x64 (%1)").arg(LevelName(level, dataMode));
}

// An empty friendly name falls back to the model name.
QString FriendlyName(const LevelConfig& config, bool dataMode) {
    if (config.friendlyName.isEmpty())
        return ModelName(config.level, dataMode);
    return QStringLiteral("%1 (%2)").arg(config.friendlyName, LevelName(config.level, dataMode));
}

// 'U' means unlocked. 'O' means held by a requester that is not the router and whose address has
// this host. 'L' means anything else, router-held locks included.
char LockView(const RouterPicture& picture, int destination, const QString& host) {
    if (!picture.locked[destination])
        return 'U';
    const Requester& owner = picture.lockOwner[destination];
    return !owner.isRouter() && HostOf(owner.address) == host ? 'O' : 'L';
}

// Without the router, the block says only that the device is absent.
QByteArray DeviceText(const LevelConfig& config, const RouterPicture& picture) {
    if (!picture.connected)
        return BlockText(kDevice, {QByteArrayLiteral("Device present: false")});
    return BlockText(
        kDevice,
        {QByteArrayLiteral("Device present: true"),
         "Model name: " + ModelName(config.level, picture.dataMode).toUtf8(),
         "Friendly name: " + LabelBytes(FriendlyName(config, picture.dataMode)),
         "Unique ID: " + UniqueId(config.installation, config.level),
         QByteArrayLiteral("Video inputs: 64"), QByteArrayLiteral("Video processing units: 0"),
         QByteArrayLiteral("Video outputs: 64"), QByteArrayLiteral("Video monitoring outputs: 0"),
         QByteArrayLiteral("Serial ports: 0")});
}

// Order: preamble, device, then labels, locks, routing and configuration only when the router is
// connected. The END PRELUDE block always closes it.
QByteArray PreludeText(const LevelConfig& config, const RouterPicture& picture,
                       const QString& host) {
    QByteArray text = PreambleText() + DeviceText(config, picture);
    if (picture.connected)
        text += LabelsText(kInputLabels, picture.sourceNames) +
                LabelsText(kOutputLabels, picture.destinationNames) + LocksText(picture, host) +
                RoutingText(picture.sources[config.level]) +
                BlockText(kConfiguration, {kTakeModeOff});
    return text + BlockText(QByteArrayLiteral("END PRELUDE:"), {});
}

// Checks in order: no header gets NAK; an unknown header gets an empty Answer; PING gets ACK; an
// empty block gets ACK and the block as it stands now, or NAK when there is none; CONFIGURATION
// lines must all be the take-mode line; other blocks need valid items and a connected router.
Answer Handle(const Block& block, const LevelConfig& config, const RouterPicture& picture,
              const QString& host) {
    if (!block.hasHeader())
        return Nak();
    if (!KnownHeader(block.header))
        return Answer{}; // a block of the protocol we do not serve: ignored
    if (block.header == kPing)
        return Answer{AckText(), {}, {}, true};
    if (block.lines.isEmpty()) {
        const std::optional<QByteArray> again = BlockNow(block.header, config, picture, host);
        if (!again)
            return Nak();
        return Answer{AckText() + *again, {}, {}, true};
    }
    if (block.header == kConfiguration) {
        for (const QByteArray& line : block.lines)
            if (line != kTakeModeOff)
                return Nak(); // take mode is not served
        return Answer{AckText(), {}, {}, true};
    }
    const std::optional<std::vector<Item>> items = Items(block.lines);
    if (!items || !picture.connected)
        return Nak();
    if (block.header == kRouting)
        return Routes(*items, config, picture);
    if (block.header == kInputLabels)
        return Labels(*items, 0, picture);
    if (block.header == kOutputLabels)
        return Labels(*items, kSources, picture);
    if (block.header == kLocks)
        return Locks(*items, picture, host);
    // A preamble or device block with lines reaches here.
    return Nak(); // the preamble and the device block are not the client's to set
}

// The device block is resent only when the model name changes, which happens only when dataMode
// changes the level name. Labels and routes list only the changed indexes. Returns empty when
// nothing changed.
QByteArray SharedChanges(const LevelConfig& config, const RouterPicture& before,
                         const RouterPicture& after) {
    QByteArray text;
    if (ModelName(config.level, before.dataMode) != ModelName(config.level, after.dataMode))
        text += DeviceText(config, after);
    const auto names = [&text](const QByteArray& header, const auto& was, const auto& now) {
        QList<std::pair<int, QByteArray>> items;
        for (int i = 0; i < int(now.size()); ++i)
            if (was[i] != now[i])
                items.append({i, LabelBytes(now[i])});
        if (!items.isEmpty())
            text += ItemsText(header, items);
    };
    names(kInputLabels, before.sourceNames, after.sourceNames);
    names(kOutputLabels, before.destinationNames, after.destinationNames);
    QList<std::pair<int, QByteArray>> routes;
    const RowBytes& was = before.sources[config.level];
    const RowBytes& now = after.sources[config.level];
    for (int d = 0; d < kDestinations; ++d)
        if (was[d] != now[d])
            routes.append({d, QByteArray::number(now[d])});
    if (!routes.isEmpty())
        text += ItemsText(kRouting, routes);
    return text;
}

// A client's view is compared before and after, so a lock passing between two other holders ('L'
// to 'L') tells this host nothing.
QByteArray LockChanges(const RouterPicture& before, const RouterPicture& after,
                       const QString& host) {
    QList<std::pair<int, QByteArray>> items;
    for (int d = 0; d < kDestinations; ++d) {
        const char now = LockView(after, d, host);
        if (LockView(before, d, host) != now)
            items.append({d, QByteArray(1, now)});
    }
    return items.isEmpty() ? QByteArray() : ItemsText(kLocks, items);
}

} // namespace rove::gateway::videohub
