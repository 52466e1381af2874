#include "log/Events.h"

#include "log/EventLog.h"

#include <QStringList>

namespace rove::events {

namespace {

void Record(const QLoggingCategory& category, const QString& text) {
    EventLog::instance().record(category, text);
}

QString Row(int n) {
    return QString::number(n + 1);
}

QString Device(const QString& device) {
    return device.isEmpty() ? QStringLiteral("(no device)") : device;
}

enum Layer { kVideo, kAudio1, kAudio2, kLayers };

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

} // namespace

void PortSet(const QString& device, bool ok, bool open, const QString& error) {
    if (!ok)
        Record(lcErrors(), QStringLiteral("Port %1 refused: %2").arg(Device(device), error));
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
    Record(lcLink(), QStringLiteral("Line lost: %1: %2").arg(Device(device), reason));
}

void LineReopened(const QString& device) {
    Record(lcLink(), QStringLiteral("Line re-opened: %1").arg(Device(device)));
}

void RouteRequested(const CrosspointState& state, int source, int destination) {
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
    if (destination < 0 || destination > kLastRow)
        return;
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

void RoutingFileLoaded(const QString& path) {
    Record(lcFiles(), QStringLiteral("Routing file loaded: %1").arg(path));
}

void RoutingFileSaved(const QString& path, bool ok, const QString& error) {
    if (ok)
        Record(lcFiles(), QStringLiteral("Routing file saved: %1").arg(path));
    else
        Record(lcFiles(), QStringLiteral("Routing file not saved: %1: %2").arg(path, error));
}

void PanelRead(int address) {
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
    Record(lcErrors(), QStringLiteral("Error shown: ") + text);
}

RequestWatch::RequestWatch(const CrosspointState& state)
    : state_(state), videoRequest_(state.VideoRequest), audio1Request_(state.Audio1Request),
      audio2Request_(state.Audio2Request), videoPending_(state.VideoPending),
      audio1Pending_(state.Audio1Pending), audio2Pending_(state.Audio2Pending),
      lockRequest_(state.LockRequest), locked_(state.DestinationLocked), undo_(state.UndoCountdown),
      avRs422_(state.AvRs422Mode) {
}

RequestWatch::~RequestWatch() {
    const RowFlags* before[kLayers] = {&videoPending_, &audio1Pending_, &audio2Pending_};
    const RowFlags* after[kLayers] = {&state_.VideoPending, &state_.Audio1Pending,
                                      &state_.Audio2Pending};
    // the requests as they were: the waiting state may overwrite them with the reported sources
    const RowBytes* requests[kLayers] = {&videoRequest_, &audio1Request_, &audio2Request_};
    const RowBytes* reported[kLayers] = {&state_.VideoSource, &state_.Audio1Source,
                                         &state_.Audio2Source};
    for (int i = 0; i < kDestinations; ++i) {
        const auto d = static_cast<std::size_t>(i);
        int confirmed[kLayers] = {-1, -1, -1};
        int givenUp[kLayers] = {-1, -1, -1};
        for (int layer = 0; layer < kLayers; ++layer) {
            if (!(*before[layer])[d] || (*after[layer])[d])
                continue;
            const int asked = (*requests[layer])[d] & 63;
            // the router reports what was asked for: done; otherwise the link dropped it
            (asked == (*reported[layer])[d] ? confirmed : givenUp)[layer] = asked;
        }
        for (const QString& route : Routes(confirmed, i, avRs422_))
            Record(lcRequests(), QStringLiteral("Route confirmed: ") + route);
        for (const QString& route : Routes(givenUp, i, avRs422_))
            Record(lcRequests(), QStringLiteral("Route given up: ") + route);

        if (lockRequest_[d] && !state_.LockRequest[d]) {
            if (locked_[d] != state_.DestinationLocked[d])
                Record(lcRequests(), QString::fromLatin1(state_.DestinationLocked[d]
                                                             ? "Lock confirmed: destination %1"
                                                             : "Unlock confirmed: destination %1")
                                         .arg(Row(i)));
            else
                Record(lcRequests(),
                       QStringLiteral("Lock toggle given up: destination %1").arg(Row(i)));
        }
        if (undo_[d] > 0 && state_.UndoCountdown[d] == 0)
            Record(lcRequests(),
                   QString::fromLatin1(undo_[d] == 1 ? "Undo sent: destination %1"
                                                     : "Undo given up: destination %1")
                       .arg(Row(i)));
    }
}

} // namespace rove::events
