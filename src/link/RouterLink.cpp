#include "link/RouterLink.h"

#include "link/CommandFrame.h"
#include "link/Framing.h"
#include "link/PortOverride.h"
#include "log/Events.h"
#include "settings/SettingsStore.h"

namespace rove {

namespace {

// A view for a link that has none: every refresh goes nowhere.
class NoView final : public LinkView {
public:
    void statusRefresh(const StatusRefresh&, const CrosspointState&) override {}
    void connectedChanged(bool) override {}
    void portOpenChanged(bool) override {}
    void portError(const QString&) override {}
    void panelRefresh() override {}
};

NoView gNoView;

constexpr int kLayer2At = 64;
constexpr int kLayer3At = 128;

std::uint8_t Character(const QByteArray& frame, int at) {
    return static_cast<std::uint8_t>(frame[at]) & 127; // bit 7 carries nothing
}

} // namespace

QString PortDevice(int portNumber, const SettingsStore* settings) {
    if (const QString given = PortDeviceOverride(portNumber); !given.isEmpty())
        return given;
    if (settings) {
        const QString configured = settings->read(
            QStringLiteral("Ports"), QStringLiteral("Com") + QString::number(portNumber));
        if (!configured.isEmpty())
            return configured;
    }
#if defined(Q_OS_WIN)
    return QStringLiteral("COM") + QString::number(portNumber);
#else
    return QStringLiteral("/dev/ttyS") + QString::number(portNumber - 1);
#endif
}

int ChosenPortNumber(const SettingsStore& settings) {
    bool isNumber = false;
    const int number = settings.read(QLatin1String(kCommPortSection), QLatin1String(kCommPortKey))
                           .trimmed()
                           .toInt(&isNumber);
    if (!isNumber || number < kFirstPortNumber || number > kLastPortNumber)
        return kFirstPortNumber;
    return number;
}

RouterLink::RouterLink(CrosspointState& state, PanelState& panel, SerialLine& line,
                       LinkTimers timers, LinkView* view)
    : state_(state), panel_(panel), line_(line), timers_(timers), view_(view ? view : &gNoView) {
    timers_.powerOn.onTick = [this] { timers_.powerOn.stop(); }; // the settle period is over
    timers_.packetReady.onTick = [this] { timers_.packetReady.stop(); }; // the window closes
    timers_.system.onTick = [this] { watchdogExpired(); };
    timers_.loadDelay.onTick = [this] {
        timers_.loadDelay.stop();
        if (onApplyLoadedRouting)
            onApplyLoadedRouting();
    };
    timers_.reopen.onTick = [this] { reopenTick(); };
    line_.onReadyRead = [this] { onReadyRead(); };
    line_.onLost = [this](const QString& reason) { lineLost(reason); };
}

void RouterLink::setView(LinkView* view) {
    view_ = view ? view : &gNoView;
}

bool RouterLink::isConnected() const {
    return connectedShown_ && !timers_.powerOn.isRunning();
}

void RouterLink::setConnectedShown(bool shown) {
    if (connectedShown_ == shown)
        return;
    connectedShown_ = shown;
    events::ConnectedChanged(shown, line_.device());
    view_->connectedChanged(shown);
}

bool RouterLink::setPortNumber(int portNumber, const SettingsStore* settings) {
    if (portNumber < kFirstPortNumber || portNumber > kLastPortNumber)
        return false;
    portNumber_ = portNumber;
    line_.setDevice(PortDevice(portNumber_, settings));
    return true;
}

void RouterLink::onReadyRead() {
    // collect the characters as they arrive; frame and answer on the one that completes a frame
    state_.RxBuffer.append(line_.readAll());
    if (ReceiveStepDue(state_.RxBuffer))
        receiveEvent();
    // the next wakeup when the frame can be complete, not at every few characters of it
    line_.wakeAfter(CharactersToReceiveStep(state_.RxBuffer));
}

void RouterLink::receiveEvent() {
    const events::RequestWatch requests(state_); // logs what this event settled, at its end
    const FrameCut cut = CutStatusFrame(state_.RxBuffer, line_.readAll(), state_.StatusFrame);
    if (cut.accepted) {
        ++framesReceived_;
        // frames feed the watchdog and open the answer window only after the settle period
        if (!timers_.powerOn.isRunning())
            timers_.system.restart();
        else
            timers_.system.stop();
        if (timers_.system.isRunning())
            timers_.packetReady.start();
        else
            timers_.packetReady.stop();
    }

    const bool decoding = timers_.packetReady.isRunning();
    StatusRefresh refresh;
    if (decoding)
        refresh = decode(state_.StatusFrame);
    answer();
    // the answer is on its way: now the window may take its time
    if (decoding) {
        view_->statusRefresh(refresh, state_);
        if (refresh.connected && panel_.PanelEditorOpen)
            view_->panelRefresh();
    }
}

void RouterLink::answer() {
    const bool sending = isConnected() && line_.isOpen() && line_.outputCount() == 0 &&
                         timers_.packetReady.isRunning();
    if (beforeCommandFrame)
        beforeCommandFrame(sending);
    lastCommandFrame_ = BuildCommandFrame(state_, panel_);
    if (!isConnected())
        return;
    if (sending) {
        line_.write(lastCommandFrame_);
        ++framesSent_;
    } else if (state_.LoadPending) {
        timers_.loadDelay.restart(); // apply the routing file only once the link is quiet
    }
}

void RouterLink::DecodeStatusFrame(const QByteArray& frame) {
    const StatusRefresh refresh = decode(frame);
    view_->statusRefresh(refresh, state_);
    if (refresh.connected && panel_.PanelEditorOpen)
        view_->panelRefresh();
}

StatusRefresh RouterLink::decode(const QByteArray& frame) {
    StatusRefresh refresh;
    refresh.previousAudio1Source = state_.Audio1Source;
    refresh.previousAudio2Source = state_.Audio2Source;
    refresh.connected = isConnected();
    if (refresh.connected && frame.size() == kStatusFrameLength)
        decodeConnected(frame);
    else if (!refresh.connected)
        decodeWaiting(frame);
    return refresh;
}

void RouterLink::decodeWaiting(const QByteArray& frame) {
    const bool complete = frame.size() == kStatusFrameLength;
    bool changed = false;
    for (int i = 0; i < kDestinations; ++i) {
        const auto d = static_cast<std::size_t>(i);
        if (complete) {
            const std::uint8_t v = Character(frame, i);
            const std::uint8_t a1 = Character(frame, kLayer2At + i);
            const std::uint8_t a2 = Character(frame, kLayer3At + i);
            // a change of the lock bit alone does not count
            if ((v & 63) != state_.VideoSource[d] || (a1 & 63) != state_.Audio1Source[d] ||
                (a2 & 63) != state_.Audio2Source[d])
                changed = true;
            state_.VideoSource[d] = v & 63;
            state_.Audio1Source[d] = a1 & 63;
            state_.Audio2Source[d] = a2 & 63;
            state_.DestinationLocked[d] = a1 > 63;
        }
        // no request survives a frame while waiting
        state_.UndoCountdown[d] = 0;
        state_.LockRequest[d] = false;
        state_.VideoPending[d] = false;
        state_.Audio1Pending[d] = false;
        state_.Audio2Pending[d] = false;
    }

    if (changed) {
        state_.StableFrameCount = 0;
        timers_.powerOn.restart(); // a router that changes gets a full settle period again
    } else if (state_.StableFrameCount < 2) {
        // only the router's own frames count; the watchdog's empty one is none
        if (complete)
            ++state_.StableFrameCount;
    } else {
        state_.VideoRequest = state_.VideoSource;
        state_.Audio1Request = state_.Audio1Source;
        state_.Audio2Request = state_.Audio2Source;
        if (!timers_.powerOn.isRunning())
            setConnectedShown(true);
    }
}

void RouterLink::decodeConnected(const QByteArray& frame) {
    for (int i = 0; i < kDestinations; ++i) {
        const auto d = static_cast<std::size_t>(i);
        const std::uint8_t a1 = Character(frame, kLayer2At + i);
        state_.VideoSource[d] = Character(frame, i) & 63;
        state_.Audio1Source[d] = a1 & 63;
        const bool locked = a1 > 63;
        if (state_.DestinationLocked[d] != locked)
            state_.LockRequest[d] = false; // the router carried out the lock toggle
        state_.DestinationLocked[d] = locked;
        state_.Audio2Source[d] = Character(frame, kLayer3At + i) & 63;
    }
    PanelStep(panel_, frame);
}

} // namespace rove
