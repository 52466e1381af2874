// The port side of the link: the port set-up of the load, the port toggle, the port change, the
// exit routine, and what the link does when the line closes, opens, is lost or is busy. A line
// that closes or is lost makes the link wait at once; a line that opens starts a new settle
// period.

#include "link/RouterLink.h"

#include "log/Events.h"
#include "settings/SettingsStore.h"

namespace rove {

void RouterLink::setUpPort(const SettingsStore* settings) {
    const QString stored = settings
                               ? settings->read(QLatin1String(kCommPortSection),
                                                QLatin1String(kCommPortKey), QStringLiteral("1"))
                               : QStringLiteral("1");
    bool isNumber = false;
    const int number = stored.trimmed().toInt(&isNumber);
    if (!isNumber || !setPortNumber(number, settings))
        line_.setDevice(PortDevice(portNumber_, settings)); // the port number stays as it was
    if (line_.isOpen())
        line_.setOpen(false);
    togglePort();
    state_.StableFrameCount = 0;
}

bool RouterLink::togglePort() {
    endReopening();
    const bool wasOpen = line_.isOpen();
    const bool ok = line_.setOpen(!wasOpen);
    events::PortSet(line_.device(), ok, line_.isOpen(), line_.errorText());
    lineStateChanged(wasOpen);
    if (!ok && line_.openFailedBusy())
        portBusy(); // said in the window, and tried again until the other program lets go
    else if (!ok)
        view_->portError(line_.errorText());
    view_->portOpenChanged(line_.isOpen());
    timers_.system.start();
    return ok;
}

bool RouterLink::changePort(int portNumber, const SettingsStore* settings, QString* error) {
    const int old = portNumber_;
    if (portNumber == old)
        return true;
    endReopening(); // another device: the lost one is no longer wanted
    QString failure;
    const bool wasOpen = line_.isOpen();
    if (wasOpen && !line_.setOpen(false))
        failure = line_.errorText();
    if (!setPortNumber(portNumber, settings))
        failure = QStringLiteral("Com%1 is not a serial port of this application.").arg(portNumber);
    else if (!line_.setOpen(true))
        failure = line_.errorText();
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        // back to the port that worked before
        if (line_.isOpen())
            line_.setOpen(false);
        setPortNumber(old, settings);
        line_.setOpen(true);
    }
    events::PortSet(line_.device(), failure.isEmpty(), line_.isOpen(), failure);
    // another device: what the old one reported counts for nothing
    if (wasOpen)
        goWaiting();
    if (line_.isOpen())
        startSettling();
    view_->portOpenChanged(line_.isOpen());
    return failure.isEmpty();
}

void RouterLink::ensurePortOpen() {
    if (line_.isOpen())
        return;
    if (line_.setOpen(true)) {
        endReopening();
        startSettling();
    }
    events::PortSet(line_.device(), line_.isOpen(), line_.isOpen(), line_.errorText());
    view_->portOpenChanged(line_.isOpen());
}

void RouterLink::exitRoutine() {
    reopening_ = false;
    timers_.reopen.stop();
    const bool wasOpen = line_.isOpen();
    if (wasOpen)
        line_.setOpen(false);
    events::PortSet(line_.device(), !line_.isOpen(), line_.isOpen(), line_.errorText());
    lineStateChanged(wasOpen);
}

void RouterLink::lineLost(const QString& reason) {
    // the device is gone: nothing is read from it any more, and the operator sees the port closed
    if (line_.isOpen())
        line_.setOpen(false);
    reopening_ = true;
    timers_.reopen.start();
    goWaiting(); // nothing more comes from the router: "Connected" goes with the line
    view_->portOpenChanged(false);
    view_->lineLost(line_.device(), reason);
    events::LineLost(line_.device(), reason);
}

void RouterLink::portBusy() {
    reopening_ = true;
    timers_.reopen.start();
    view_->lineBusy(line_.device());
    events::PortBusy(line_.device());
}

void RouterLink::reopenTick() {
    if (!reopening_) {
        timers_.reopen.stop();
        return;
    }
    if (!line_.isOpen() && !line_.setOpen(true))
        return; // still gone: the next tick tries again
    endReopening();
    events::LineReopened(line_.device());
    startSettling();
    view_->portOpenChanged(true);
    timers_.system.start(); // as after the port toggle: the link settles and connects
}

void RouterLink::endReopening() {
    timers_.reopen.stop();
    if (!reopening_)
        return;
    reopening_ = false;
    view_->lineLostCleared();
}

void RouterLink::watchdogExpired() {
    goWaiting();
}

void RouterLink::goWaiting() {
    const events::RequestWatch requests(state_); // requests the waiting state gives up
    timers_.system.stop();
    timers_.powerOn.restart();
    setConnectedShown(false);
    DecodeStatusFrame(QByteArray());
}

void RouterLink::startSettling() {
    // what the line held before is no frame of this router; the count starts from nothing
    state_.RxBuffer.clear();
    state_.StableFrameCount = 0;
    timers_.powerOn.restart();
}

void RouterLink::lineStateChanged(bool wasOpen) {
    if (wasOpen && !line_.isOpen())
        goWaiting();
    else if (!wasOpen && line_.isOpen())
        startSettling();
}

} // namespace rove
