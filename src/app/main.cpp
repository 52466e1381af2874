// rove-vodev: the operator's application for the 64 x 64 routing switcher. StartUp creates the
// link's surroundings (the crosspoint state, the serial port, the four timers, the settings) and
// the main window, whose load sequence lays out the matrix and opens the port; the application
// then runs until the main window's exit routine.

#include "link/CrosspointState.h"
#include "link/DeviceLine.h"
#include "link/QtLinkTimer.h"
#include "link/RouterLink.h"
#include "matrix/FormMainWindow.h"
#include "matrix/MessageSink.h"
#include "matrix/WindowCommands.h"
#include "panels/PanelModel.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <unistd.h>

namespace {

int StartUp(int argc, char* argv[]) {
    // the web page window's engine shares the window system's graphics contexts, and refuses its
    // sandbox to the superuser
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rove-vodev"));
    QApplication::setDesktopFileName(QStringLiteral("rove-vodev"));

    rove::CrosspointState state;
    rove::PanelState panel;
    rove::DeviceLine line; // a serial port, or tcp://HOST:PORT for a serial device server
    rove::QtLinkTimer powerOn(rove::kPowerOnIntervalMs);
    rove::QtLinkTimer system(rove::kSystemIntervalMs);
    rove::QtLinkTimer packetReady(rove::kPacketReadyIntervalMs);
    rove::QtLinkTimer loadDelay(rove::kLoadDelayIntervalMs);
    rove::QtLinkTimer reopen(rove::kReopenIntervalMs);
    rove::SettingsStore settings;
    rove::RouterLink link(state, panel, line,
                          rove::LinkTimers{powerOn, system, packetReady, loadDelay, reopen});
    rove::MessageBoxSink messages;

    rove::FormMainWindow window(link, settings, messages);
    // the menus, toolbar keys and keys that lead to the other windows
    rove::WindowCommands commands(window, panel);
    QObject::connect(&window, &rove::FormMainWindow::exited, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[]) {
    return StartUp(argc, argv);
}
