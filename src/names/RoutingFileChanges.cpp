/*
 * Compares a routing text with what the router reports, turns the part the operator approved into
 * requests, and later finds what the router has not confirmed. CompareRoutingFile sorts
 * destinations into those already matching, those locked and those to apply. RequestRoutingChanges
 * writes requests and pending flags for them. UnconfirmedChanges and GiveUpChanges find and
 * withdraw the layers that never arrived. The text functions build the preview lines from the
 * current names.
 */
#include "names/RoutingFileChanges.h"

#include "names/NameProvider.h"
#include "names/RoutingFile.h"

namespace rove {

namespace {

constexpr int kLayerCount = 3;

// Layer 0 is video and 1 is audio 1; any other value selects layer 3, and Request and Pending
// choose the same way.
const RowBytes& Reported(const CrosspointState& state, int layer) {
    return layer == 0 ? state.VideoSource : layer == 1 ? state.Audio1Source : state.Audio2Source;
}

RowBytes& Request(CrosspointState& state, int layer) {
    return layer == 0 ? state.VideoRequest : layer == 1 ? state.Audio1Request : state.Audio2Request;
}

RowFlags& Pending(CrosspointState& state, int layer) {
    return layer == 0 ? state.VideoPending : layer == 1 ? state.Audio1Pending : state.Audio2Pending;
}

QString LayerName(int layer, bool avRs422) {
    if (layer == 0)
        return QStringLiteral("video");
    if (layer == 1)
        return avRs422 ? QStringLiteral("audio") : QStringLiteral("audio 1");
    return avRs422 ? QStringLiteral("data") : QStringLiteral("audio 2");
}

// A number as the operator reads it, right-aligned in two places so that lists line up.
QString Number(int row) {
    // Example: row 4 gives " 5" and row 11 gives "12".
    return QStringLiteral("%1").arg(row + 1, 2);
}

QString SourceText(int source, const NameProvider& names) {
    return QStringLiteral("source %1 \"%2\"").arg(Number(source), names.sourceName(source));
}

} // namespace

RoutingFileChanges CompareRoutingFile(const QByteArray& routing, const CrosspointState& state) {
    RoutingFileChanges changes;
    // Set before the validity check, so even an empty result says whether layer 3 was left out.
    changes.dataLayerKept = state.AvRs422Mode;
    if (!RoutingTextProblem(routing).isEmpty())
        return changes;
    // In the AV_and_RS422 mode layer 3 is never compared, so data routes never appear as changes.
    const int layers = state.AvRs422Mode ? kLayerCount - 1 : kLayerCount;
    for (int i = 0; i < kDestinations; ++i) {
        const auto d = static_cast<std::size_t>(i);
        DestinationChange change;
        change.destination = i;
        for (int layer = 0; layer < layers; ++layer) {
            const int wanted =
                static_cast<std::uint8_t>(routing[i * kRoutingRecordLength + layer]) -
                kFirstSourceCode;
            // Example: file byte 99 wants source 2, and a reported 66 masks to 2, so that layer is
            // not listed as a change.
            const int now = Reported(state, layer)[d] & 63;
            if (wanted != now)
                change.layers.append({layer, now, wanted});
        }
        // A locked destination that already matches is counted as matching, not as locked.
        if (change.layers.isEmpty())
            ++changes.alreadyAsInFile;
        else if (state.DestinationLocked[d])
            changes.locked.append(change);
        else
            changes.toApply.append(change);
    }
    return changes;
}

QList<int> RequestRoutingChanges(CrosspointState& state, const QList<DestinationChange>& changes) {
    QList<int> skipped;
    for (const DestinationChange& change : changes) {
        const auto d = static_cast<std::size_t>(change.destination);
        // An index outside 0..63 is dropped silently and is not returned among the skipped.
        if (d >= kDestinations)
            continue;
        // The lock is read at request time rather than taken from the comparison, and destinations
        // locked now are returned to the caller.
        if (state.DestinationLocked[d]) {
            skipped.append(change.destination);
            continue;
        }
        for (const LayerChange& layer : change.layers) {
            Request(state, layer.layer)[d] = static_cast<std::uint8_t>(layer.to & 63);
            Pending(state, layer.layer)[d] = true;
        }
    }
    return skipped;
}

QList<DestinationChange> UnconfirmedChanges(const QList<DestinationChange>& changes,
                                            const CrosspointState& state) {
    QList<DestinationChange> unconfirmed;
    for (const DestinationChange& change : changes) {
        const auto d = static_cast<std::size_t>(change.destination);
        DestinationChange open;
        open.destination = change.destination;
        for (const LayerChange& layer : change.layers) {
            // Only layers whose reported source still differs from the target are kept; a
            // destination with none left is dropped.
            if ((Reported(state, layer.layer)[d] & 63) != layer.to)
                open.layers.append(layer);
        }
        if (!open.layers.isEmpty())
            unconfirmed.append(open);
    }
    return unconfirmed;
}

void GiveUpChanges(CrosspointState& state, const QList<DestinationChange>& unconfirmed) {
    for (const DestinationChange& change : unconfirmed) {
        const auto d = static_cast<std::size_t>(change.destination);
        for (const LayerChange& layer : change.layers) {
            // a request the operator made since then is his, and stays
            if (Request(state, layer.layer)[d] == layer.to)
                Pending(state, layer.layer)[d] = false;
        }
    }
}

QString DestinationText(int destination, const NameProvider& names) {
    return QStringLiteral("Destination %1 \"%2\"")
        .arg(Number(destination), names.destinationName(destination));
}

QString LayerChangeText(const LayerChange& change, bool avRs422, const NameProvider& names) {
    return QStringLiteral("%1: %2 to %3")
        .arg(LayerName(change.layer, avRs422), SourceText(change.from, names),
             SourceText(change.to, names));
}

QStringList ChangeLines(const DestinationChange& change, bool avRs422, const NameProvider& names) {
    QStringList lines{DestinationText(change.destination, names)};
    // Each layer line is indented four blanks under its destination line, for example "    video:
    // source  1 "A" to source  5 "B"".
    for (const LayerChange& layer : change.layers)
        lines << QStringLiteral("    ") + LayerChangeText(layer, avRs422, names);
    return lines;
}

} // namespace rove
