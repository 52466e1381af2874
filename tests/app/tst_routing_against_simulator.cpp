// Routing as a new operator does it, against the router simulator on a pseudo-terminal: choose a
// source and a destination, OK in "Make Connection", and the router switches every enabled
// layer; with only video enabled only video; lock, unlock and undo from the chosen tile; a
// locked destination offers no connection.

#include "link/QtLinkTimer.h"
#include "link/QtSerialLine.h"
#include "link/RouterLink.h"
#include "matrix/FormMainWindow.h"
#include "matrix/FrmLink.h"
#include "matrix/MatrixTile.h"
#include "matrix/MessageSink.h"
#include "settings/SettingsStore.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace rove;

namespace {

class RecordingSink final : public MessageSink {
public:
    void warning(QWidget*, const QString& text) override { warnings.append(text); }
    QStringList warnings;
};

// The simulator on its pseudo-terminal; its commands are answered while the event loop runs on,
// so that the application keeps answering the router meanwhile.
class Simulator {
public:
    bool start() {
        const QString program =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../sim/rove-vodev-sim");
        if (!QFileInfo(program).isExecutable())
            return false;
        process_.start(program, QStringList{});
        device = nextLine(5000);
        return device.startsWith(QLatin1Char('/'));
    }
    QString command(const QString& text) {
        process_.write(text.toUtf8() + '\n');
        return nextLine(3000);
    }
    ~Simulator() {
        if (process_.state() != QProcess::NotRunning) {
            process_.write("quit\n");
            if (!process_.waitForFinished(3000))
                process_.kill();
        }
    }
    QString device;

private:
    QString nextLine(int timeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            pending_ += process_.readAllStandardOutput();
            const qsizetype end = pending_.indexOf('\n');
            if (end >= 0) {
                const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
                pending_.remove(0, end + 1);
                return line;
            }
            QTest::qWait(5);
        }
        return {};
    }
    QProcess process_;
    QByteArray pending_;
};

struct Application {
    explicit Application(const QString& settingsPath) : settings(settingsPath) {}
    CrosspointState state;
    PanelState panel;
    QtSerialLine line;
    QtLinkTimer powerOn{kPowerOnIntervalMs};
    QtLinkTimer system{kSystemIntervalMs};
    QtLinkTimer packetReady{kPacketReadyIntervalMs};
    QtLinkTimer loadDelay{kLoadDelayIntervalMs};
    SettingsStore settings;
    RouterLink link{state, panel, line, LinkTimers{powerOn, system, packetReady, loadDelay}};
    RecordingSink messages;
};

template <typename T = QWidget> T* Find(const FormMainWindow& w, const QString& name) {
    return w.findChild<T*>(name);
}

// The pointer comes to rest over a tile, as the tile reports it.
void PointAt(QWidget* tile) {
    const QPointF at(tile->width() / 2.0, tile->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, at, tile->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(tile, &move);
}

} // namespace

class RoutingAgainstSimulatorTest : public QObject {
    Q_OBJECT
private slots:
    void routeLockUnlockUndo();
};

void RoutingAgainstSimulatorTest::routeLockUnlockUndo() {
    Simulator sim;
    if (!sim.start())
        QSKIP("the simulator is not built beside the tests");
    QTemporaryDir folder;
    Application app(folder.filePath(QStringLiteral("settings.ini")));
    QVERIFY(app.settings.write(QStringLiteral("Ports"), QStringLiteral("Com1"), sim.device));
    FormMainWindow w(app.link, app.settings, app.messages);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY_WITH_TIMEOUT(Find<QLabel>(w, QStringLiteral("LabelPCEnable"))->isVisible(), 10000);
    auto* tile10 = Find<MatrixTile>(w, QStringLiteral("LabelDestination_9"));
    QTRY_VERIFY_WITH_TIMEOUT(tile10->routing().shown, 5000);

    // source 6 to destination 10 on every layer
    auto routeTo10 = [&](int sourceRow) {
        QTest::mouseClick(Find(w, QStringLiteral("LabelSource_%1").arg(sourceRow)), Qt::LeftButton);
        PointAt(tile10);
        QTest::mouseClick(tile10, Qt::LeftButton);
        QTRY_VERIFY(w.linkDialog());
        QCOMPARE(w.linkDialog()->findChild<QLabel*>(QStringLiteral("LabelDestination"))->text(),
                 QStringLiteral("Destination  10"));
        QTest::mouseClick(w.linkDialog()->findChild<QPushButton*>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        QVERIFY(w.isEnabled());
    };
    routeTo10(5);
    QTRY_COMPARE_WITH_TIMEOUT(sim.command(QStringLiteral("status 10")),
                              QStringLiteral("ok dest 10 layer1 6 layer2 6 layer3 6 unlocked"),
                              5000);
    QTRY_COMPARE_WITH_TIMEOUT(tile10->routing().layer1Source, 5, 5000);

    // only the video layer enabled: source 8 switches video alone
    QTest::mouseClick(Find<QToolButton>(w, QStringLiteral("Enable_Audio1")), Qt::LeftButton);
    QTest::mouseClick(Find<QToolButton>(w, QStringLiteral("Enable_Audio2")), Qt::LeftButton);
    routeTo10(7);
    QTRY_COMPARE_WITH_TIMEOUT(sim.command(QStringLiteral("status 10")),
                              QStringLiteral("ok dest 10 layer1 8 layer2 6 layer3 6 unlocked"),
                              5000);
    QTRY_COMPARE_WITH_TIMEOUT(tile10->routing().layer1Source, 7, 5000);

    // lock from the chosen tile
    auto* lock = Find<QToolButton>(w, QStringLiteral("CommandDestinationLock_9"));
    auto* red = Find<QToolButton>(w, QStringLiteral("CommandDestinationLockRed_9"));
    QVERIFY(lock->isVisible());
    QTest::mouseClick(lock, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(tile10->routing().locked, 5000);
    QCOMPARE(sim.command(QStringLiteral("status 10")),
             QStringLiteral("ok dest 10 layer1 8 layer2 6 layer3 6 locked"));
    QTRY_VERIFY(lock->isVisible() && !red->isVisible());

    // a locked destination offers no connection, from its tile or the background
    PointAt(tile10);
    w.OfferConnection();
    QVERIFY(!w.linkDialog());
    QWidget* canvas = Find(w, QStringLiteral("MatrixCanvas"));
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(3, canvas->height() - 3));
    QVERIFY(!w.linkDialog());
    QVERIFY(w.isEnabled());

    // unlock, then undo the video change
    QTest::mouseClick(lock, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!tile10->routing().locked, 5000);
    QTRY_VERIFY(lock->isVisible());
    QTest::mouseClick(Find<QToolButton>(w, QStringLiteral("CommandDestinationUndo_9")),
                      Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(sim.command(QStringLiteral("status 10")),
                              QStringLiteral("ok dest 10 layer1 6 layer2 6 layer3 6 unlocked"),
                              5000);
    QTRY_COMPARE_WITH_TIMEOUT(tile10->routing().layer1Source, 5, 5000);
    QVERIFY(app.messages.warnings.isEmpty());

    w.ExitRoutine();
    QVERIFY(!app.line.isOpen());
}

QTEST_MAIN(RoutingAgainstSimulatorTest)
#include "tst_routing_against_simulator.moc"
