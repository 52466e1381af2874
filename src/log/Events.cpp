/*
 * Turns each application event into one line of text and hands it to EventLog::instance().record,
 * so every function here only stores a line in memory. Source, destination and panel numbers
 * arrive counted from 0 and are written counted from 1. Routes groups the three layers of a route
 * by source, so one line covers every layer that shares a source. RequestWatch snapshots the
 * request tables at the start of a link step, but only when some request is open. Its destructor
 * compares that snapshot with the live state and records which routes, lock toggles and undos the
 * step settled.
 */
#include "log/Events.h"

#include "log/EventLog.h"

#include <QRegularExpression>
#include <QStringList>

namespace rove::events {

namespace {

void Record(const QLoggingCategory& category, const QString& text) {
    EventLog::instance().record(category, text);
}

// Converts a 0-based index to the number the operator reads, e.g. 5 becomes "6"; panel addresses
// use it too.
QString Row(int n) {
    return QString::number(n + 1);
}

// An empty device name gets a placeholder, so a line never reads "Port opened: " with nothing
// after it.
QString Device(const QString& device) {
    return device.isEmpty() ? QStringLiteral("(no device)") : device;
}

// Indexes the three parallel per-layer arrays below; kLayers is their length (3).
enum Layer { kVideo, kAudio1, kAudio2, kLayers };

// In AV/RS-422 mode the second and third layers are named audio and data; any index past kAudio1
// falls to the default branch.
QString LayerName(int layer, bool avRs422) {
    switch (layer) {
    case kVideo:
        return QStringLiteral("video");
    case kAudio1:
        return avRs422 ? QStringLiteral("audio") : QStringLiteral("audio 1");
    default:
        return avRs422 ? QStringLiteral("data") : QStringLiteral("audio 2");
    }
}

// "source 6 to destination 10 (video, audio 1)" for each source that the layers name
QStringList Routes(const int (&sources)[kLayers], int destination, bool avRs422) {
    // Example: sources {5, 5, 7} to destination 9 give "source 6 to destination 10 (video, audio
    // 1)" and "source 8 to destination 10 (audio 2)". A negative source leaves its layer out, and
    // done keeps a layer already folded into an earlier line from opening a line of its own.
    QStringList routes;
    bool done[kLayers] = {};
    for (int first = 0; first < kLayers; ++first) {
        if (sources[first] < 0 || done[first])
            continue;
        QStringList layers;
        for (int layer = first; layer < kLayers; ++layer) {
            if (sources[layer] == sources[first]) {
                layers << LayerName(layer, avRs422);
                done[layer] = true;
            }
        }
        routes << QStringLiteral("source %1 to destination %2 (%3)")
                      .arg(Row(sources[first]), Row(destination),
                           layers.join(QStringLiteral(", ")));
    }
    return routes;
}

// Whether a route is pending, a lock toggle requested or an undo on its way. Runs before the
// answer: one pass over the flags without a branch per destination.
bool AnyRequestOpen(const CrosspointState& state) {
    // ORs every flag and undo countdown into one value; it stays 0 only if all of them are zero.
    unsigned open = 0;
    for (std::size_t d = 0; d < kDestinations; ++d) {
        open |= static_cast<unsigned>(state.VideoPending[d]) |
                static_cast<unsigned>(state.Audio1Pending[d]) |
                static_cast<unsigned>(state.Audio2Pending[d]) |
                static_cast<unsigned>(state.LockRequest[d]) | state.UndoCountdown[d];
    }
    return open != 0;
}

// A message of several lines as one line of the log, its lines joined.
QString OneLine(const QString& text) {
    // Splits on runs of CR and LF; removing empty pieces drops those from leading or trailing
    // breaks, so "a\n\nb\n" becomes "a / b".
    QStringList lines = text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")));
    lines.removeAll(QString());
    return lines.join(QStringLiteral(" / "));
}

} // namespace

void PortSet(const QString& device, bool ok, bool open, const QString& error) {
    // A refusal goes to the errors category with its text flattened; a successful call goes to the
    // link category as opened or closed.
    if (!ok)
        Record(lcErrors(),
               QStringLiteral("Port %1 refused: %2").arg(Device(device), OneLine(error)));
    else
        Record(
            lcLink(),
            QString::fromLatin1(open ? "Port opened: %1" : "Port closed: %1").arg(Device(device)));
}

void ConnectedChanged(bool connected, const QString& device) {
    Record(lcLink(), connected ? QStringLiteral("Connected: %1").arg(Device(device))
                               : QStringLiteral("Waiting for the router: %1").arg(Device(device)));
}

void LineLost(const QString& device, const QString& reason) {
    // The reason is passed as given; EventLogLine later escapes any line break it holds.
    Record(lcLink(), QStringLiteral("Line lost: %1: %2").arg(Device(device), reason));
}

void PortBusy(const QString& device) {
    Record(
        lcLink(),
        QStringLiteral("Port busy (in use by another program): %1: retrying").arg(Device(device)));
}

void LineReopened(const QString& device) {
    Record(lcLink(), QStringLiteral("Line re-opened: %1").arg(Device(device)));
}

void RouteRequested(const CrosspointState& state, int source, int destination) {
    // A disabled layer gets -1 so Routes skips it; with all three disabled the list is empty and a
    // single "(no layer)" line is recorded instead.
    const int sources[kLayers] = {state.VideoEnabled ? source : -1,
                                  state.Audio1Enabled ? source : -1,
                                  state.Audio2Enabled ? source : -1};
    const QStringList routes = Routes(sources, destination, state.AvRs422Mode);
    if (routes.isEmpty())
        Record(lcRequests(),
               QStringLiteral("Route requested: source %1 to destination %2 (no layer)")
                   .arg(Row(source), Row(destination)));
    for (const QString& route : routes)
        Record(lcRequests(), QStringLiteral("Route requested: ") + route);
}

void LockToggleRequested(const CrosspointState& state, int destination) {
    const auto d = static_cast<std::size_t>(destination);
    // A destination outside 0..kLastRow records nothing.
    if (destination < 0 || destination > kLastRow)
        return;
    // Runs after the tables changed, so a cleared request means the operator withdrew the toggle;
    // otherwise a destination that is locked now is being asked to unlock.
    if (!state.LockRequest[d])
        Record(lcRequests(),
               QStringLiteral("Lock toggle withdrawn: destination %1").arg(Row(destination)));
    else
        Record(lcRequests(),
               QString::fromLatin1(state.DestinationLocked[d] ? "Unlock requested: destination %1"
                                                              : "Lock requested: destination %1")
                   .arg(Row(destination)));
}

void UndoRequested(int destination) {
    Record(lcRequests(), QStringLiteral("Undo requested: destination %1").arg(Row(destination)));
}

void RequestRefused(const QString& text) {
    Record(lcRequests(), QStringLiteral("Refused: ") + text);
}

void RoutingFileLoaded(const QString& path) {
    Record(lcFiles(), QStringLiteral("Routing file loaded: %1").arg(path));
}

void RoutingFileApproved(const QString& path, int destinations) {
    Record(lcFiles(), QStringLiteral("Routing file to be applied: %1: %2 destinations to change")
                          .arg(path, QString::number(destinations)));
}

void RoutingFileNotApplied(const QString& path) {
    Record(lcFiles(), QStringLiteral("Routing file not applied (cancelled): %1").arg(path));
}

void RoutingFileApplied(const QString& path, int destinations, const QStringList& notApplied) {
    Record(lcFiles(), QStringLiteral("Routing file applied: %1: %2 destinations changed")
                          .arg(path, QString::number(destinations)));
    // Each entry completes the sentence "Routing file not applied to ", one line per entry.
    for (const QString& line : notApplied)
        Record(lcFiles(), QStringLiteral("Routing file not applied to ") + line);
}

void RoutingFileSaved(const QString& path, bool ok, const QString& error) {
    if (ok)
        Record(lcFiles(), QStringLiteral("Routing file saved: %1").arg(path));
    else
        Record(lcFiles(), QStringLiteral("Routing file not saved: %1: %2").arg(path, error));
}

void PanelRead(int address) {
    // The address is written counted from 1, so address 0 reads as 1.
    Record(lcPanels(),
           QStringLiteral("Panel map read from the panel at address %1").arg(Row(address)));
}

void PanelWriteStarted(int address) {
    Record(lcPanels(), QStringLiteral("Panel write started: address %1").arg(Row(address)));
}

void PanelWriteCancelled(int address) {
    Record(lcPanels(), QStringLiteral("Panel write cancelled: address %1").arg(Row(address)));
}

void PanelWriteDone(int address) {
    Record(lcPanels(), QStringLiteral("Panel write done: the panel at address %1 holds the map")
                           .arg(Row(address)));
}

void ErrorShown(const QString& text) {
    // A message box text may span lines; OneLine joins them with " / ".
    Record(lcErrors(), QStringLiteral("Error shown: ") + OneLine(text));
}

RequestWatch::Before::Before(const CrosspointState& state)
    : videoRequest(state.VideoRequest), audio1Request(state.Audio1Request),
      audio2Request(state.Audio2Request), videoPending(state.VideoPending),
      audio1Pending(state.Audio1Pending), audio2Pending(state.Audio2Pending),
      lockRequest(state.LockRequest), locked(state.DestinationLocked), undo(state.UndoCountdown) {
}

RequestWatch::RequestWatch(const CrosspointState& state) : state_(state) {
    // With nothing open the step cannot settle anything, so before_ stays empty and the destructor
    // records nothing.
    if (AnyRequestOpen(state))
        before_.emplace(state);
}

RequestWatch::~RequestWatch() {
    // state_ is a reference that report reads at destruction, so the CrosspointState must outlive
    // the watch.
    if (before_)
        report(*before_);
}

void RequestWatch::report(const Before& before) const {
    const bool avRs422 = state_.AvRs422Mode;
    const RowFlags* pending[kLayers] = {&before.videoPending, &before.audio1Pending,
                                        &before.audio2Pending};
    const RowFlags* after[kLayers] = {&state_.VideoPending, &state_.Audio1Pending,
                                      &state_.Audio2Pending};
    // the requests as they were: the waiting state may overwrite them with the reported sources
    const RowBytes* requests[kLayers] = {&before.videoRequest, &before.audio1Request,
                                         &before.audio2Request};
    // Compared against the asked sources to tell a route the router took from one the link
    // dropped.
    const RowBytes* reported[kLayers] = {&state_.VideoSource, &state_.Audio1Source,
                                         &state_.Audio2Source};
    for (int i = 0; i < kDestinations; ++i) {
        const auto d = static_cast<std::size_t>(i);
        int confirmed[kLayers] = {-1, -1, -1};
        int givenUp[kLayers] = {-1, -1, -1};
        for (int layer = 0; layer < kLayers; ++layer) {
            // Only a layer that was pending before the step and is no longer pending after it was
            // settled in this step.
            if (!(*pending[layer])[d] || (*after[layer])[d])
                continue;
            // Only the low six bits pick the source, e.g. a request byte of 70 gives 6, written as
            // source 7.
            const int asked = (*requests[layer])[d] & 63;
            // the router reports what was asked for: done; otherwise the link dropped it
            (asked == (*reported[layer])[d] ? confirmed : givenUp)[layer] = asked;
        }
        // Confirmed and given-up layers are grouped separately, so one destination can produce
        // both kinds of line in the same step.
        if (confirmed[kVideo] >= 0 || confirmed[kAudio1] >= 0 || confirmed[kAudio2] >= 0) {
            for (const QString& route : Routes(confirmed, i, avRs422))
                Record(lcRequests(), QStringLiteral("Route confirmed: ") + route);
        }
        if (givenUp[kVideo] >= 0 || givenUp[kAudio1] >= 0 || givenUp[kAudio2] >= 0) {
            for (const QString& route : Routes(givenUp, i, avRs422))
                Record(lcRequests(), QStringLiteral("Route given up: ") + route);
        }

        // A lock request cleared during the step is confirmed if the locked state flipped, and
        // given up if the state stayed the same.
        if (before.lockRequest[d] && !state_.LockRequest[d]) {
            if (before.locked[d] != state_.DestinationLocked[d])
                Record(lcRequests(), QString::fromLatin1(state_.DestinationLocked[d]
                                                             ? "Lock confirmed: destination %1"
                                                             : "Unlock confirmed: destination %1")
                                         .arg(Row(i)));
            else
                Record(lcRequests(),
                       QStringLiteral("Lock toggle given up: destination %1").arg(Row(i)));
        }
        // A countdown that falls to zero from 1 means the undo was sent; one that reaches zero
        // from a higher value was given up early.
        if (before.undo[d] > 0 && state_.UndoCountdown[d] == 0)
            Record(lcRequests(),
                   QString::fromLatin1(before.undo[d] == 1 ? "Undo sent: destination %1"
                                                           : "Undo given up: destination %1")
                       .arg(Row(i)));
    }
}

} // namespace rove::events
