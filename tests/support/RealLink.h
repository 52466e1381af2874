#pragma once
// The application's link wired for real, as the main window wires it: the line (a serial port or a
// serial device server), the interval timers, and a settings file in a temporary folder that names
// a device as port 1.

#include "link/DeviceLine.h"
#include "link/QtLinkTimer.h"
#include "link/RouterLink.h"
#include "settings/SettingsStore.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace rove::test {

struct RealLink {
    // The link on the given device (port "Com1", chosen as "CommPort" 1), telling the view.
    explicit RealLink(const QString& device, LinkView* view = nullptr)
        : link(state, panel, line, LinkTimers{powerOn, system, packetReady, loadDelay, reopen},
               view) {
        const bool portWritten =
            settings.write(QStringLiteral("Ports"), QStringLiteral("Com1"), device);
        const bool numberWritten = settings.write(QStringLiteral("Properties"),
                                                  QStringLiteral("CommPort"), QStringLiteral("1"));
        settingsWritten = portWritten && numberWritten;
    }
    RealLink(const RealLink&) = delete;
    RealLink& operator=(const RealLink&) = delete;

    // The main window's load: settle timer, the dummy frame, the port.
    void load() {
        powerOn.start();
        system.start();
        link.DecodeStatusFrame(QByteArray(290, char(128)));
        link.setUpPort(&settings);
    }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    // Whether the settings file took the port's device and number.
    bool settingsWritten = false;
    CrosspointState state;
    PanelState panel;
    DeviceLine line;
    QtLinkTimer powerOn{kPowerOnIntervalMs};
    QtLinkTimer system{kSystemIntervalMs};
    QtLinkTimer packetReady{kPacketReadyIntervalMs};
    QtLinkTimer loadDelay{kLoadDelayIntervalMs};
    QtLinkTimer reopen{kReopenIntervalMs};
    RouterLink link;
};

} // namespace rove::test
