#pragma once
// What a routing file would change on the router, worked out before anything is sent: per
// destination the layers whose reported source differs from the file's, from what to what. The
// preview window lists it, and its Apply turns exactly these differences into pending requests;
// after the router had time to carry them out, what it does not report is named to the operator.

#include "link/CrosspointState.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace rove {

class NameProvider;

// One layer of one destination: the source the router reports and the one in the file (0..63).
struct LayerChange {
    int layer = 0; // 0 video, 1 audio 1 (audio), 2 audio 2 (data)
    int from = 0;
    int to = 0;
    bool operator==(const LayerChange&) const = default;
};

struct DestinationChange {
    int destination = 0; // 0..63
    QList<LayerChange> layers;
    bool operator==(const DestinationChange&) const = default;
};

struct RoutingFileChanges {
    QList<DestinationChange> toApply; // not locked, and at least one layer differs
    QList<DestinationChange> locked;  // locked: skipped, though the file differs
    int alreadyAsInFile = 0;          // destinations on which no layer differs
    // In the AV_and_RS422 mode the data layer (layer 3) connects ports one to one and is not
    // restored from a file: it is not compared and never requested.
    bool dataLayerKept = false;
    bool nothingToApply() const { return toApply.isEmpty(); }
};

// Compares a checked routing text (the file's first 256 bytes, see RoutingTextProblem) with the
// reported sources and locks. A text that cannot be applied compares as no change at all.
RoutingFileChanges CompareRoutingFile(const QByteArray& routing, const CrosspointState& state);

// Apply: for every change of a destination that is not locked now, the request of each changed
// layer becomes the file's source with its pending flag set; nothing else is touched. Returns
// the destinations skipped because they are locked by now.
QList<int> RequestRoutingChanges(CrosspointState& state, const QList<DestinationChange>& changes);

// The layers of the changes that the router does not report as the file has them.
QList<DestinationChange> UnconfirmedChanges(const QList<DestinationChange>& changes,
                                            const CrosspointState& state);

// Gives up the unconfirmed changes: a layer still pending with the file's source stops being
// asked for, and follows the router again.
void GiveUpChanges(CrosspointState& state, const QList<DestinationChange>& unconfirmed);

// Texts, plain, names as typed:
// "Destination  5 "Studio B""
QString DestinationText(int destination, const NameProvider& names);
// "video: source  3 "Cam 3" to source  7 "Cam 7""
QString LayerChangeText(const LayerChange& change, bool avRs422, const NameProvider& names);
// A destination's line followed by one indented line per layer.
QStringList ChangeLines(const DestinationChange& change, bool avRs422, const NameProvider& names);

} // namespace rove
