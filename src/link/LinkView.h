#pragma once
// What the link tells the main window. The link never touches a widget: it calls this narrow
// interface, and the window that implements it reads the crosspoint state it is handed.

#include "link/CrosspointState.h"

#include <QString>

namespace rove {

// One status decoding, as the view needs it to place and label the markers: the state after the
// decoding plus what the rules refer to from the frame before.
struct StatusRefresh {
    bool connected = false; // decoded in the connected state
    // Layer-2 and layer-3 sources as they were before this frame was taken over.
    RowBytes previousAudio1Source{};
    RowBytes previousAudio2Source{};
};

class LinkView {
public:
    virtual ~LinkView() = default;

    // After every status decoding, also those of the waiting state. Hides the wait panel, sets the
    // layer and toolbar buttons, and in the connected state places and labels every marker.
    virtual void statusRefresh(const StatusRefresh& refresh, const CrosspointState& state) = 0;
    // The "Connected" indicator is shown or hidden.
    virtual void connectedChanged(bool connected) = 0;
    // The port's open state after a toggle (the check mark of "Port &Open").
    virtual void portOpenChanged(bool open) = 0;
    // A port could not be opened or closed: a warning box with the error text.
    virtual void portError(const QString& text) = 0;
    // The panel editor refreshes its transfer controls (do_writeCP).
    virtual void panelRefresh() = 0;
    // The line's device is gone (unplugged, hung up, the connection dropped): the port has been
    // closed and the link tries to open the same device again about once a second. The window
    // says so without stopping the operator.
    virtual void lineLost(const QString& /*device*/, const QString& /*reason*/) {}
    // The port could not be opened because another program holds it: the link tries it again
    // about once a second, as a lost device. The window says so without stopping the operator.
    virtual void lineBusy(const QString& /*device*/) {}
    // The lost or busy device is open again, or the operator took the port over: the trouble is
    // over.
    virtual void lineLostCleared() {}
};

} // namespace rove
