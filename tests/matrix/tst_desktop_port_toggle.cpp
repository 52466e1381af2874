// Options, Port Open on a real desktop (xcb, Xvfb and openbox; the menu worked with real keys
// from xdotool): turning the port off makes the window wait at once ("Connected" gone), and
// turning it on again with the router silent shows no "Connected" and the old routes as live.
// Only a new settle period and three unchanged frames connect again.

#include "DesktopHelpers.h"
#include "DialogsFixture.h"
#include "RoutingFixture.h"

#include <QAction>
#include <QLabel>

using namespace rove;
using namespace rove::test;

namespace {

// Options, Port Open, through the menu's own keys.
bool TogglePortFromTheMenu() {
    return RealKeys({QStringLiteral("alt+o")}) && RealKeys({QStringLiteral("o")});
}

} // namespace

class DesktopPortToggleTest : public QObject {
    Q_OBJECT
private slots:
    void portOffAndOnWithASilentRouterShowsNoConnected();
};

void DesktopPortToggleTest::portOffAndOnWithASilentRouterShowsNoConnected() {
    DialogsFixture f;
    FormMainWindow& w = f.startWithCommands(OwnColumnFrame());
    f.activate();
    auto* connected = f.find<QLabel>(QStringLiteral("LabelPCEnable"));
    auto* portOpen = f.find<QAction>(QStringLiteral("mnuOpen"));
    QVERIFY(!connected->isHidden());
    QVERIFY(portOpen->isChecked());

    QVERIFY(TogglePortFromTheMenu());
    QTRY_VERIFY(!f.link.line.isOpen());
    QVERIFY(!f.link.link.isConnected());
    QVERIFY(connected->isHidden()); // in the same event as the close, not at the watchdog
    QVERIFY(!portOpen->isChecked());

    QVERIFY(TogglePortFromTheMenu());
    QTRY_VERIFY(f.link.line.isOpen());
    QTest::qWait(200); // the window's own events run; the router stays silent
    QVERIFY(!f.link.link.isConnected());
    QVERIFY(connected->isHidden());
    QVERIFY(f.link.powerOn.isRunning()); // a new settle period

    // frames before the settle period has ended do not connect, nor do two after it
    f.frame(OwnColumnFrame());
    f.link.powerOn.fire();
    f.frame(OwnColumnFrame());
    f.frame(OwnColumnFrame());
    QVERIFY(!f.link.link.isConnected());
    QVERIFY(connected->isHidden());
    f.frame(OwnColumnFrame());
    QVERIFY(f.link.link.isConnected());
    QTRY_VERIFY(!connected->isHidden());
    QVERIFY(w.isEnabled());
}

QTEST_MAIN(DesktopPortToggleTest)
#include "tst_desktop_port_toggle.moc"
