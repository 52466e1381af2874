// Two desks on one router through the gateway, on the real window system (xcb, Xvfb, openbox):
// the router simulator on a pseudo-terminal, rove-vodev-gateway on its line, and two main
// windows, each on a link of its own that reaches the gateway at tcp://127.0.0.1:PORT as a
// desktop's does. Desk A routes with real pointer clicks and desk B's window shows the route;
// desk B locks the destination with real clicks and desk A's window shows the lock; A unlocks
// it and B sees it unlocked. The router holds what they asked for. How long after the router's
// report each window showed the other's change is printed: from the gateway's log line that the
// report settled to the first paint of the other window with the change (a router frame lasts
// 83.4 ms).

#include "DesktopHelpers.h"
#include "RealLink.h"
#include "RecordingSink.h"
#include "RunningGateway.h"
#include "SimulatorProcess.h"
#include "matrix/ConnectionDialog.h"
#include "matrix/FormMainWindow.h"
#include "matrix/MatrixTile.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <optional>

using namespace rove;
using namespace rove::test;

namespace {

// One desk: the application's link on the gateway and its main window, which sets the link's
// port up from its own settings file as at a start.
struct DeskWindow {
    explicit DeskWindow(const QString& device) : app(device) {}
    RealLink app;
    RecordingSink messages;
    FormMainWindow window{app.link, app.settings, messages};

    template <typename T = QWidget> T* find(const QString& name) const {
        return window.findChild<T*>(name);
    }
    MatrixTile* destination(int row) const {
        return find<MatrixTile>(QStringLiteral("LabelDestination_%1").arg(row));
    }
    MatrixTile* source(int row) const {
        return find<MatrixTile>(QStringLiteral("LabelSource_%1").arg(row));
    }
    // In front and taking the keyboard, so that a real click lands on it.
    bool bringToFront() {
        window.raise();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

// When a window first paints with what it should show: the moment its operator sees it.
class ShownWatch final : public QObject {
public:
    ShownWatch(QWidget* window, std::function<bool()> shows)
        : window_(window), shows_(std::move(shows)) {
        qApp->installEventFilter(this);
    }
    ~ShownWatch() override { qApp->removeEventFilter(this); }
    ShownWatch(const ShownWatch&) = delete;
    ShownWatch& operator=(const ShownWatch&) = delete;

    // Runs the event loop, without sleeping between events, until the window has shown it or
    // timeoutMs have passed: the wall clock time of that paint in ms, or -1.
    qint64 wait(int timeoutMs) {
        if (at_ < 0) {
            QTimer::singleShot(timeoutMs, &loop_, &QEventLoop::quit);
            loop_.exec();
        }
        return at_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (at_ < 0 && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_ && shows_()) {
            at_ = QDateTime::currentMSecsSinceEpoch();
            loop_.quit();
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<bool()> shows_;
    QEventLoop loop_;
    qint64 at_ = -1;
};

// What the gateway wrote to its standard error, read as it comes.
struct GatewayLog {
    QProcess& gateway;
    QString text;

    // The wall clock time in ms of the last line that holds what, or -1 when there is none.
    qint64 lastAt(const QString& what) {
        text += QString::fromLocal8Bit(gateway.readAllStandardError());
        static const QRegularExpression line(
            QStringLiteral("^<\\d>(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}) (.*)$"),
            QRegularExpression::MultilineOption);
        qint64 at = -1;
        for (auto m = line.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            if (match.captured(2).contains(what))
                at = QDateTime::fromString(match.captured(1),
                                           QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                         .toMSecsSinceEpoch();
        }
        return at;
    }
    // The time of the latest of the lines that hold one of these, once all are there; -1 when
    // one has not come in kDeskWaitMs.
    qint64 latestAt(const QStringList& lines) {
        qint64 latest = -1;
        const auto all = [&] {
            latest = -1;
            for (const QString& what : lines) {
                const qint64 at = lastAt(what);
                if (at < 0)
                    return false;
                latest = std::max(latest, at);
            }
            return true;
        };
        return QTest::qWaitFor(all, kDeskWaitMs) ? latest : -1;
    }
};

// A real click in the middle of a widget.
bool ClickMiddle(const QWidget* widget) {
    return RealClick(widget, widget->rect().center());
}

// A real click on what asks for a change, then how long after the router's report the watched
// window showed it: from the latest of the gateway's log lines that hold one of `reported` to
// the window's first paint with the change. Nothing, with why, when either is missing.
std::optional<qint64> ShownAfterReport(const QWidget* ask, ShownWatch& watch, GatewayLog& log,
                                       const QStringList& reported, QString& why) {
    if (!ClickMiddle(ask)) {
        why = QStringLiteral("xdotool failed");
        return std::nullopt;
    }
    const qint64 shown = watch.wait(kDeskWaitMs);
    if (shown < 0) {
        why = QStringLiteral("the other desk's window did not show it");
        return std::nullopt;
    }
    const qint64 report = log.latestAt(reported);
    if (report < 0) {
        why = QStringLiteral("the gateway logged no report of it: ") + log.text.right(2000);
        return std::nullopt;
    }
    return shown - report;
}

} // namespace

class TwoDesksTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void twoDesksRouteAndLockTheSameRouter();
};

void TwoDesksTest::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // the desks' event logs and settings stay out of the user's folders
    static QTemporaryDir home;
    QVERIFY(home.isValid());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", home.filePath(QStringLiteral("state")).toLocal8Bit());
}

void TwoDesksTest::twoDesksRouteAndLockTheSameRouter() {
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    RunningGateway gateway;
    QVERIFY(gateway.start({"--port", sim.device()}));
    QVERIFY(gateway.listening());
    GatewayLog log{gateway.process, {}};

    const QString device = QStringLiteral("tcp://127.0.0.1:%1").arg(gateway.port);
    DeskWindow a(device), b(device);
    QVERIFY(a.app.settingsWritten && b.app.settingsWritten);
    // side by side, as far apart as the screen allows
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    a.window.move(screen.topLeft());
    a.window.show();
    b.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&a.window) && QTest::qWaitForWindowExposed(&b.window));
    b.window.move(screen.right() - b.window.frameGeometry().width(), screen.top());
    for (DeskWindow* desk : {&a, &b})
        QTRY_VERIFY_WITH_TIMEOUT(desk->find<QLabel>(QStringLiteral("LabelPCEnable"))->isVisible(),
                                 kRouterWaitMs);
    QCOMPARE(b.destination(9)->routing().layer1Source, 0);

    // desk A: source 6, destination 10, OK in "Make Connection", all with the pointer
    QVERIFY(a.bringToFront());
    QVERIFY(ClickMiddle(a.source(5)));
    QVERIFY(ClickMiddle(a.destination(9)));
    QTRY_VERIFY(a.window.linkDialog());
    QVERIFY(QTest::qWaitForWindowExposed(a.window.linkDialog()));
    auto* ok = a.window.linkDialog()->findChild<QPushButton*>(QStringLiteral("Command1"));
    QVERIFY(ok);
    const auto routed = [&b] {
        const MatrixTile::Routing& r = b.destination(9)->routing();
        return r.layer1Source == 5 && !r.otherLayersDiffer;
    };
    ShownWatch routeShown(&b.window, routed);
    QString why;
    const auto routeDelay = ShownAfterReport(
        ok, routeShown, log,
        {QStringLiteral("route source 6 \"SRC  6\" to destination 10 \"Destination  10\" on "
                        "layer 1 for desk"),
         QStringLiteral("route source 6 \"SRC  6\" to destination 10 \"Destination  10\" on "
                        "layer 2 for desk"),
         QStringLiteral("route source 6 \"SRC  6\" to destination 10 \"Destination  10\" on "
                        "layer 3 for desk")},
        why);
    QVERIFY2(routeDelay, qPrintable(QStringLiteral("desk A's route: ") + why));
    qInfo("desk B's window showed desk A's route %lld ms after the router's report", *routeDelay);
    QCOMPARE(sim.command(QStringLiteral("status 10")),
             QStringLiteral("ok dest 10 layer1 6 layer2 6 layer3 6 unlocked"));

    // desk B: destination 10 chosen with the pointer, the connection it offers cancelled, then
    // its lock button
    QVERIFY(b.bringToFront());
    QVERIFY(ClickMiddle(b.destination(9)));
    QTRY_VERIFY(b.window.linkDialog());
    QVERIFY(QTest::qWaitForWindowExposed(b.window.linkDialog()));
    QVERIFY(
        ClickMiddle(b.window.linkDialog()->findChild<QPushButton*>(QStringLiteral("Command2"))));
    QTRY_VERIFY(!b.window.linkDialog() && b.window.isEnabled());
    QVERIFY(QTest::qWaitForWindowActive(&b.window));
    auto* lockB = b.find<QToolButton>(QStringLiteral("CommandDestinationLock_9"));
    QVERIFY(lockB->isVisible());
    ShownWatch lockShown(&a.window, [&a] { return a.destination(9)->routing().locked; });
    const auto lockDelay = ShownAfterReport(lockB, lockShown, log,
                                            {QStringLiteral("destination 10 locked by desk")}, why);
    QVERIFY2(lockDelay, qPrintable(QStringLiteral("desk B's lock: ") + why));
    qInfo("desk A's window showed desk B's lock %lld ms after the router's report", *lockDelay);
    QCOMPARE(sim.command(QStringLiteral("status 10")),
             QStringLiteral("ok dest 10 layer1 6 layer2 6 layer3 6 locked"));

    // desk A unlocks it from its chosen destination's button, as on the serial line
    QVERIFY(a.bringToFront());
    auto* lockA = a.find<QToolButton>(QStringLiteral("CommandDestinationLock_9"));
    QTRY_VERIFY(lockA->isVisible());
    QTRY_VERIFY(b.destination(9)->routing().locked); // its own lock, as the router reported it
    ShownWatch unlockShown(&b.window, [&b] { return !b.destination(9)->routing().locked; });
    const auto unlockDelay = ShownAfterReport(
        lockA, unlockShown, log, {QStringLiteral("destination 10 unlocked by desk")}, why);
    QVERIFY2(unlockDelay, qPrintable(QStringLiteral("desk A's unlock: ") + why));
    qInfo("desk B's window showed desk A's unlock %lld ms after the router's report", *unlockDelay);
    QCOMPARE(sim.command(QStringLiteral("status 10")),
             QStringLiteral("ok dest 10 layer1 6 layer2 6 layer3 6 unlocked"));

    QVERIFY2(a.messages.warnings.isEmpty() && b.messages.warnings.isEmpty(),
             qPrintable((a.messages.warnings + b.messages.warnings).join(QLatin1Char('\n'))));
    a.window.ExitRoutine();
    b.window.ExitRoutine();
}

QTEST_MAIN(TwoDesksTest)
#include "tst_desktop_two_desks.moc"
