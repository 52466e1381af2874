#pragma once
// Stand-ins for the link's surroundings: a timer whose ticks the test fires, a scripted serial
// line, and a view that records what it is told.

#include "link/LinkTimer.h"
#include "link/LinkView.h"
#include "link/RouterLink.h"
#include "link/SerialLine.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace rove::test {

class ManualTimer final : public LinkTimer {
public:
    explicit ManualTimer(int intervalMs) : interval_(intervalMs) {}
    void start() override {
        running_ = true;
        ++starts;
    }
    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }
    int intervalMs() const override { return interval_; }

    // Delivers one tick, as the window system would once the interval has passed.
    void fire() {
        if (running_ && onTick)
            onTick();
    }

    int starts = 0;

private:
    int interval_;
    bool running_ = false;
};

class FakeSerialLine final : public SerialLine {
public:
    void setDevice(const QString& d) override { device_ = d; }
    QString device() const override { return device_; }
    bool setOpen(bool open) override {
        if (open && refuseOpen) {
            error_ = QStringLiteral("cannot open ") + device_ + refusalDetail;
            return false;
        }
        open_ = open;
        return true;
    }
    bool isOpen() const override { return open_; }
    QString errorText() const override { return error_; }
    bool openFailedBusy() const override { return refuseOpen && busy; }
    qint64 bytesWaiting() const override { return incoming.size(); }
    QByteArray readAll() override {
        QByteArray all = incoming;
        incoming.clear();
        return all;
    }
    qint64 outputCount() const override { return busyOutput; }
    void write(const QByteArray& block) override { written.append(block); }

    // Characters arrive from the router; the line raises its ready signal.
    void receive(const QByteArray& block) {
        incoming.append(block);
        if (onReadyRead)
            onReadyRead();
    }

    // The device is gone: the line closes itself and reports the loss.
    void lose(const QString& reason) {
        open_ = false;
        incoming.clear();
        if (onLost)
            onLost(reason);
    }

    QByteArray incoming;
    QList<QByteArray> written;
    qint64 busyOutput = 0;
    bool refuseOpen = false;
    QString refusalDetail; // added to the refusal's text, e.g. a second paragraph
    bool busy = false;     // a refused open is another program's hold

private:
    QString device_;
    QString error_;
    bool open_ = false;
};

class RecordingView final : public LinkView {
public:
    void statusRefresh(const StatusRefresh& r, const CrosspointState&) override {
        refreshes.append(r);
    }
    void connectedChanged(bool c) override { connected.append(c); }
    void portOpenChanged(bool o) override { portOpen.append(o); }
    void portError(const QString& t) override { errors.append(t); }
    void panelRefresh() override { ++panelRefreshes; }
    void lineLost(const QString& device, const QString& reason) override {
        lost.append(device + QStringLiteral(": ") + reason);
        lostShown = true;
        if (onLineLost)
            onLineLost();
    }
    void lineBusy(const QString& device) override {
        busy.append(device);
        lostShown = true;
    }
    void lineLostCleared() override { lostShown = false; }

    QList<StatusRefresh> refreshes;
    QList<bool> connected;
    QList<bool> portOpen;
    QStringList errors;
    int panelRefreshes = 0;
    QStringList lost;                 // "device: reason" of every loss
    QStringList busy;                 // the device of every busy note
    bool lostShown = false;           // a loss message stands
    std::function<void()> onLineLost; // runs as the window hears of a loss
};

// A link with every surrounding part faked, on a serial line of the test's choice; load() leaves
// it in the state the main window's load does.
template <typename Line> struct LinkOnLine {
    CrosspointState state;
    PanelState panel;
    Line line;
    ManualTimer powerOn{kPowerOnIntervalMs};
    ManualTimer system{kSystemIntervalMs};
    ManualTimer packetReady{kPacketReadyIntervalMs};
    ManualTimer loadDelay{kLoadDelayIntervalMs};
    ManualTimer reopen{kReopenIntervalMs};
    RecordingView view;
    RouterLink link{state, panel, line, LinkTimers{powerOn, system, packetReady, loadDelay, reopen},
                    &view};

    // The load: settle timer running, the dummy frame decoded, the port opened.
    void load() {
        powerOn.start();
        system.start();
        link.DecodeStatusFrame(QByteArray(290, char(128)));
        link.setUpPort(nullptr);
    }
};

using LinkFixture = LinkOnLine<FakeSerialLine>;

// A status frame as the router sends it: every character with bit 7 set.
inline QByteArray StatusFrameOf(const RowBytes& video, const RowBytes& audio1,
                                const RowBytes& audio2, const RowFlags& locked = {}) {
    QByteArray f;
    for (std::size_t i = 0; i < 64; ++i)
        f.append(char(video[i] | 128));
    for (std::size_t i = 0; i < 64; ++i)
        f.append(char(audio1[i] | 128 | (locked[i] ? 64 : 0)));
    for (std::size_t i = 0; i < 64; ++i)
        f.append(char(audio2[i] | 128));
    f.append(char(127 | 128)); // no panel
    f.append(char(128));
    f.append(QByteArray(96, char(128)));
    return f;
}

inline QByteArray ZeroStatusFrame() {
    return StatusFrameOf({}, {}, {});
}

// What "Make Connection" does with every layer enabled: source for destination d, pending.
inline void RequestOnAllLayers(CrosspointState& s, int d, int source) {
    const auto i = std::size_t(d);
    s.VideoRequest[i] = s.Audio1Request[i] = s.Audio2Request[i] = std::uint8_t(source);
    s.VideoPending[i] = s.Audio1Pending[i] = s.Audio2Pending[i] = true;
}

// The frame on the wire: the marker and the 290 characters.
inline QByteArray OnWire(const QByteArray& statusFrame) {
    return QByteArray(1, char(31)) + statusFrame;
}

} // namespace rove::test
