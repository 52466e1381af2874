// The application's parts as StartUp wires them (the real serial line, interval timers and a
// settings file) against the router simulator on a pseudo-terminal: the window connects, shows
// the router's crosspoints, follows a change on the router, and every frame is answered.

#include "link/QtLinkTimer.h"
#include "link/QtSerialLine.h"
#include "link/RouterLink.h"
#include "matrix/FormMainWindow.h"
#include "matrix/MatrixTile.h"
#include "matrix/MessageSink.h"
#include "settings/SettingsStore.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace rove;

namespace {

class RecordingSink final : public MessageSink {
public:
    void warning(QWidget*, const QString& text) override { warnings.append(text); }
    QStringList warnings;
};

// The simulator with its line on a pseudo-terminal, driven through its standard input.
class Simulator {
public:
    bool start(const QStringList& arguments) {
        const QString program =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../sim/rove-vodev-sim");
        if (!QFileInfo(program).isExecutable())
            return false;
        process.start(program, arguments);
        if (!process.waitForStarted(5000) || !process.waitForReadyRead(5000))
            return false;
        device = QString::fromLocal8Bit(process.readLine()).trimmed();
        return device.startsWith(QLatin1Char('/'));
    }
    // Sends a command and returns its answer lines (one per line the command prints).
    QStringList command(const QString& line, int answerLines = 1) {
        process.write(line.toLocal8Bit() + '\n');
        QStringList answers;
        QElapsedTimer waiting;
        waiting.start();
        while (answers.size() < answerLines && waiting.elapsed() < 5000) {
            if (!process.canReadLine())
                process.waitForReadyRead(100);
            while (process.canReadLine())
                answers.append(QString::fromLocal8Bit(process.readLine()).trimmed());
        }
        return answers;
    }
    ~Simulator() {
        if (process.state() != QProcess::NotRunning) {
            process.write("quit\n");
            if (!process.waitForFinished(3000))
                process.kill();
        }
    }

    QProcess process;
    QString device;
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

} // namespace

class AgainstSimulatorTest : public QObject {
    Q_OBJECT
private slots:
    void connectsShowsAndFollowsTheRouter();
};

void AgainstSimulatorTest::connectsShowsAndFollowsTheRouter() {
    Simulator sim;
    if (!sim.start({QStringLiteral("--seed"), QStringLiteral("7")}))
        QSKIP("the simulator is not built beside the tests");
    QTemporaryDir folder;
    Application app(folder.filePath(QStringLiteral("settings.ini")));
    QVERIFY(app.settings.write(QStringLiteral("Ports"), QStringLiteral("Com1"), sim.device));
    QVERIFY(app.settings.write(QStringLiteral("Properties"), QStringLiteral("CommPort"),
                               QStringLiteral("1")));

    QElapsedTimer sinceStart;
    sinceStart.start();
    FormMainWindow window(app.link, app.settings, app.messages);
    window.show();
    QVERIFY(app.line.isOpen());
    auto* connected = window.findChild<QLabel*>(QStringLiteral("LabelPCEnable"));
    QTRY_VERIFY_WITH_TIMEOUT(connected->isVisible(), 10000);
    qInfo("\"Connected\" shown %lld ms after the window was created (router state not all 0)",
          sinceStart.elapsed());
    QVERIFY(app.messages.warnings.isEmpty());

    // the frame after the connecting one is decoded in the connected state
    auto* tile1 = window.findChild<MatrixTile*>(QStringLiteral("LabelDestination_0"));
    QTRY_VERIFY_WITH_TIMEOUT(tile1->routing().shown, 5000);

    // the tiles show the router's crosspoints: "ok 1:V,A1,A2[L] 2:..." numbered from 1
    const QString status = sim.command(QStringLiteral("status")).value(0);
    const QRegularExpression entry(QStringLiteral("(\\d+):(\\d+),(\\d+),(\\d+)(L?)"));
    int destinations = 0;
    for (const QRegularExpressionMatch& match : entry.globalMatch(status)) {
        const int d = match.captured(1).toInt() - 1;
        const auto i = static_cast<std::size_t>(d);
        auto* tile = window.findChild<MatrixTile*>(QStringLiteral("LabelDestination_%1").arg(d));
        QVERIFY(tile->routing().shown);
        QCOMPARE(tile->routing().layer1Source, match.captured(2).toInt() - 1);
        QCOMPARE(tile->routing().locked, !match.captured(5).isEmpty());
        QCOMPARE(int(app.state.Audio1Source[i]), match.captured(3).toInt() - 1);
        QCOMPARE(int(app.state.Audio2Source[i]), match.captured(4).toInt() - 1);
        ++destinations;
    }
    QCOMPARE(destinations, 64);

    // and follow a change made on the router
    QCOMPARE(sim.command(QStringLiteral("unlock 5")).value(0).left(2), QStringLiteral("ok"));
    QCOMPARE(sim.command(QStringLiteral("route 5 all 12")).value(0).left(2), QStringLiteral("ok"));
    QCOMPARE(sim.command(QStringLiteral("lock 5")).value(0).left(2), QStringLiteral("ok"));
    auto* tile5 = window.findChild<MatrixTile*>(QStringLiteral("LabelDestination_4"));
    QTRY_COMPARE_WITH_TIMEOUT(tile5->routing().layer1Source, 11, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(tile5->routing().locked, 5000);
    QVERIFY(connected->isVisible());

    // every status frame of the connected run is answered
    QTRY_VERIFY_WITH_TIMEOUT(app.link.framesSent() >= 12, 10000);
    const QString stats = sim.command(QStringLiteral("stats")).value(0);
    qInfo("%s", qPrintable(stats));
    const QRegularExpressionMatch answered =
        QRegularExpression(QStringLiteral("answered=(\\d+)")).match(stats);
    QVERIFY2(answered.hasMatch(), qPrintable(stats));
    QVERIFY2(answered.captured(1).toLongLong() + 2 >= qint64(app.link.framesSent()),
             qPrintable(stats));

    window.ExitRoutine();
    QVERIFY(!app.line.isOpen());
}

QTEST_MAIN(AgainstSimulatorTest)
#include "tst_against_simulator.moc"
