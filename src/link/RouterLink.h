#pragma once
// The link cycle: one receive event frames, decodes and answers a status frame; the settle timer,
// the watchdog and the answer window decide when the router counts as connected; the port toggle
// and the exit routine open and close the line.

#include "link/CrosspointState.h"
#include "link/LinkTimer.h"
#include "link/LinkView.h"
#include "link/SerialLine.h"
#include "panels/PanelModel.h"

#include <functional>

namespace rove {

class SettingsStore;

// The timers of the link: Power_On_Timer (1000 ms settle period), System_timer (500 ms
// watchdog), packetready (10 ms answer window), Load_delay (500 ms routing file apply), and the
// re-open timer (1000 ms) that tries a lost device again.
struct LinkTimers {
    LinkTimer& powerOn;
    LinkTimer& system;
    LinkTimer& packetReady;
    LinkTimer& loadDelay;
    LinkTimer& reopen;
};

inline constexpr int kPowerOnIntervalMs = 1000;
inline constexpr int kSystemIntervalMs = 500;
inline constexpr int kPacketReadyIntervalMs = 10;
inline constexpr int kLoadDelayIntervalMs = 500;
inline constexpr int kReopenIntervalMs = 1000;
// The port setting: section "Properties", key "CommPort", the number as digits alone ("3").
inline constexpr const char* kCommPortSection = "Properties";
inline constexpr const char* kCommPortKey = "CommPort";
inline constexpr int kFirstPortNumber = 1;
inline constexpr int kLastPortNumber = 16;

// The device of port number n: a device given for this run (PortOverride.h) first, then the
// setting "Com<n>" of section "Ports" when present, otherwise
// the platform's n-th serial port ("/dev/ttyS<n-1>" on Linux, "COM<n>" on Windows).
QString PortDevice(int portNumber, const SettingsStore* settings);

// The port number the setting "CommPort" chooses, or the first port when it names none.
int ChosenPortNumber(const SettingsStore& settings);

class RouterLink {
public:
    RouterLink(CrosspointState& state, PanelState& panel, SerialLine& line, LinkTimers timers,
               LinkView* view = nullptr);
    RouterLink(const RouterLink&) = delete;
    RouterLink& operator=(const RouterLink&) = delete;

    void setView(LinkView* view);
    // Runs when Load_delay fires: applies the loaded routing file.
    std::function<void()> onApplyLoadedRouting;
    // Runs in every answer step right before the command frame is built, told whether that
    // frame will be written to the line. A request source other than the window (the gateway's
    // queue) fills the request tables and the panel part here; it runs between a status frame
    // and its answer, so it must be quick.
    std::function<void(bool sending)> beforeCommandFrame;

    // The port set-up of the main window's load: the port number from the setting "CommPort"
    // (a value that is not a port number leaves it unchanged), then the port toggle opens it.
    void setUpPort(const SettingsStore* settings);
    int portNumber() const { return portNumber_; }
    // Chooses the port that the next open uses; false for a number outside 1..16.
    bool setPortNumber(int portNumber, const SettingsStore* settings);

    // "Port &Open": opens a closed port and closes an open one, then starts the watchdog.
    // Returns false when the port refused; the view has been shown the error text, or, when
    // another program holds the port, told that it is busy, and the re-open timer tries it
    // again. While a lost device is being re-opened, the operator takes the port over: the
    // retries stop.
    bool togglePort();
    // The port change of the properties dialog. The same number leaves the port alone, open or
    // closed. Another number closes the port, chooses the new one and opens it; when any of that
    // fails, error receives the text of the last failure and the old port is chosen and opened
    // again (a failure of that is ignored). Errors are for the caller to show: the view is told
    // only the port's open state.
    bool changePort(int portNumber, const SettingsStore* settings, QString* error);
    // Opens the port when it is closed, without a message on failure; the view is told the open
    // state. The save command asks for this.
    void ensurePortOpen();
    // Closes the port; the application then unloads its windows and ends.
    void exitRoutine();

    // Raised by the line: takes what arrived into RxBuffer and runs the receive event as soon as
    // a complete frame (or a frame's worth of noise) is there.
    void onReadyRead();
    // One receive event: framing of RxBuffer and whatever else is waiting on the line, decoding
    // while the answer window is open, the answer.
    void receiveEvent();

    // Takes one status frame into the crosspoint state and refreshes the view. An empty or
    // short frame (the watchdog's) updates nothing but clears the request state while waiting.
    void DecodeStatusFrame(const QByteArray& frame);

    // True from the loss of the line's device, or from an open refused because another program
    // holds it, until it is open or the operator takes the port over; meanwhile the re-open
    // timer tries the device about once a second.
    bool reopening() const { return reopening_; }

    // The link state: connected while "Connected" is shown and the settle period is over.
    bool isConnected() const;
    bool connectedShown() const { return connectedShown_; }

    CrosspointState& state() { return state_; }
    PanelState& panel() { return panel_; }
    SerialLine& line() { return line_; }
    const LinkTimers& timers() const { return timers_; }

    // Frames written to the line since start-up; the answer step's last frame.
    quint64 framesSent() const { return framesSent_; }
    // Status frames accepted from the line since start-up (also those of the settle period).
    quint64 framesReceived() const { return framesReceived_; }
    const QByteArray& lastCommandFrame() const { return lastCommandFrame_; }

private:
    StatusRefresh decode(const QByteArray& frame);
    void decodeWaiting(const QByteArray& frame);
    void decodeConnected(const QByteArray& frame);
    void setConnectedShown(bool shown);
    void watchdogExpired();
    // The link waits at once, as at the watchdog's expiry: "Connected" hidden, requests cleared,
    // a new settle period. Run when the line closes or is lost.
    void goWaiting();
    // A line that has just opened: a new settle period, and three unchanged frames after it
    // before "Connected".
    void startSettling();
    // goWaiting() after a close, startSettling() after an open.
    void lineStateChanged(bool wasOpen);
    void answer();
    void lineLost(const QString& reason);
    void portBusy();
    void reopenTick();
    void endReopening();

    CrosspointState& state_;
    PanelState& panel_;
    SerialLine& line_;
    LinkTimers timers_;
    LinkView* view_ = nullptr;

    bool connectedShown_ = false;
    bool reopening_ = false;
    int portNumber_ = kFirstPortNumber;
    quint64 framesSent_ = 0;
    quint64 framesReceived_ = 0;
    QByteArray lastCommandFrame_;
};

} // namespace rove
