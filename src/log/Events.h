#pragma once
// The events the application records, one call each, so that a hook in the link or a window is a
// single line. Numbers of sources and destinations are given as the application counts them
// (0..63) and written as the operator reads them (1..64). Every call only stores a line in
// memory (see EventLog): it may run between a status frame and its answer.

#include "link/CrosspointState.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace rove::events {

// The link. `ok` false means the line refused (its error text is given); otherwise `open` is
// the line's state after the call: opened, or closed.
void PortSet(const QString& device, bool ok, bool open, const QString& error);
// "Connected" shown, or the link back to waiting for the router.
void ConnectedChanged(bool connected, const QString& device);
// The line went away by itself (the device vanished, the connection dropped), and it was opened
// again afterwards.
void LineLost(const QString& device, const QString& reason);
void LineReopened(const QString& device);
// An open refused because another program holds the device: it is tried again.
void PortBusy(const QString& device);

// The operator's requests, recorded after the request tables were changed.
void RouteRequested(const CrosspointState& state, int source, int destination);
void LockToggleRequested(const CrosspointState& state, int destination);
void UndoRequested(int destination);
// A request the application refused (a locked destination, no router connected), as the status
// line tells it.
void RequestRefused(const QString& text);

// Routing files.
void RoutingFileLoaded(const QString& path);
// The preview of a file: "Apply" chosen with the number of destinations to change, or the
// preview closed without it.
void RoutingFileApproved(const QString& path, int destinations);
void RoutingFileNotApplied(const QString& path);
// The outcome of an apply once the router had time for it: how many destinations it reports as
// the file has them, and one line per layer that was not applied.
void RoutingFileApplied(const QString& path, int destinations, const QStringList& notApplied);
void RoutingFileSaved(const QString& path, bool ok, const QString& error);

// Control panel transfers: the map read from the panel, a write started, cancelled or done.
// Addresses are given as the editor holds them (0..31) and written as its list shows them.
void PanelRead(int address);
void PanelWriteStarted(int address);
void PanelWriteCancelled(int address);
void PanelWriteDone(int address);

// An error shown to the operator in a message box.
void ErrorShown(const QString& text);

// Watches the request state for the length of one link step (a receive event, a watchdog
// expiry): made at its start, it records on destruction every pending route and lock toggle
// that the step settled, as confirmed by the router or given up, and every undo that was sent
// in full or given up. Taking the copy is a few hundred bytes of memory; the comparison runs
// at the end of the step, after the answer.
class RequestWatch {
public:
    explicit RequestWatch(const CrosspointState& state);
    ~RequestWatch();
    RequestWatch(const RequestWatch&) = delete;
    RequestWatch& operator=(const RequestWatch&) = delete;

private:
    // The request state at the start, kept only when a request was open: otherwise the step
    // can settle nothing, and the watch costs a scan of the flags.
    struct Before {
        explicit Before(const CrosspointState& state);
        RowBytes videoRequest;
        RowBytes audio1Request;
        RowBytes audio2Request;
        RowFlags videoPending;
        RowFlags audio1Pending;
        RowFlags audio2Pending;
        RowFlags lockRequest;
        RowFlags locked;
        RowBytes undo;
    };
    void report(const Before& before) const;

    const CrosspointState& state_;
    std::optional<Before> before_;
};

} // namespace rove::events
