// Routing files against the router simulator on a pseudo-terminal: a save of the router's state
// gives the exact bytes, and after changes on the router an open brings every unlocked
// destination back to the saved crosspoints, leaving locked destinations and all locks alone.

#include "link/QtLinkTimer.h"
#include "link/QtSerialLine.h"
#include "link/RouterLink.h"
#include "names/RoutingFile.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace rove;

namespace {

constexpr int kWaitMs = 15000;

// The simulator, found beside the tests' build folder or named by ROVE_VODEV_SIM.
QString SimulatorPath() {
    const QString named = qEnvironmentVariable("ROVE_VODEV_SIM");
    if (!named.isEmpty())
        return named;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../sim/rove-vodev-sim");
}

// The router's state in routing file form, from the simulator's "status" answer
// ("ok 1:5,5,9 2:1,1,1L ..."; sources 1..64, "L" locked).
QByteArray StatusAsFile(const QString& status) {
    const QStringList words = status.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != kDestinations + 1 || words[0] != QStringLiteral("ok"))
        return {};
    QByteArray bytes;
    for (int d = 0; d < kDestinations; ++d) {
        QString record = words[d + 1].section(QLatin1Char(':'), 1);
        const bool locked = record.endsWith(QLatin1Char('L'));
        if (locked)
            record.chop(1);
        for (const QString& source : record.split(QLatin1Char(',')))
            bytes.append(char(97 + source.toInt() - 1));
        bytes.append(locked ? 'L' : 'U');
    }
    return bytes + "\r\n";
}

class Simulator {
public:
    bool start(const QStringList& arguments) {
        process_.start(SimulatorPath(), arguments);
        if (!process_.waitForStarted(kWaitMs))
            return false;
        device_ = readLine();
        return device_.startsWith(QLatin1Char('/'));
    }
    ~Simulator() {
        if (process_.state() == QProcess::NotRunning)
            return;
        command(QStringLiteral("quit"));
        if (!process_.waitForFinished(kWaitMs))
            process_.kill();
    }
    const QString& device() const { return device_; }

    // One stdin command and its one-line answer.
    QString command(const QString& line) {
        process_.write(line.toLatin1() + '\n');
        return readLine();
    }

private:
    QString readLine() {
        // the link runs meanwhile: its receive events are events of this thread
        if (!QTest::qWaitFor([this] { return process_.canReadLine(); }, kWaitMs))
            return QStringLiteral("err no answer from the simulator");
        return QString::fromLatin1(process_.readLine()).trimmed();
    }

    QProcess process_;
    QString device_;
};

// The application's side: the link on the simulator's pseudo-terminal with real timers.
struct Application {
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    CrosspointState state;
    PanelState panel;
    QtSerialLine line;
    QtLinkTimer powerOn{kPowerOnIntervalMs};
    QtLinkTimer system{kSystemIntervalMs};
    QtLinkTimer packetReady{kPacketReadyIntervalMs};
    QtLinkTimer loadDelay{kLoadDelayIntervalMs};
    RouterLink link{state, panel, line, LinkTimers{powerOn, system, packetReady, loadDelay}};

    void load(const QString& device) {
        link.onApplyLoadedRouting = [this] { ApplyLoadedRouting(state); };
        settings.write(QStringLiteral("Ports"), QStringLiteral("Com1"), device);
        powerOn.start();
        system.start();
        link.DecodeStatusFrame(QByteArray(290, char(128)));
        link.setUpPort(&settings);
    }
    bool nothingPending() const {
        for (std::size_t i = 0; i < kDestinations; ++i) {
            if (state.VideoPending[i] || state.Audio1Pending[i] || state.Audio2Pending[i])
                return false;
        }
        return true;
    }
};

// The routing file of the simulator's "--seed 5" router with destinations 3 and 10 locked, in
// hex: eight records a line, then CR LF.
const char* kSeed5Golden = "978f865581916255896f704c836c7d559590675572769155648f7a558aa06355"
                           "998e69558d6d8d4c7b617d55908e85559e6a7555878698556a6484558a637755"
                           "866a7f55867679559e6b9e55919e88559b788355657d6f558b7b845567639d55"
                           "67746b556c7992558f9a72557b7174558b779e559f6f89556c7a8d558a897955"
                           "6b728255748689559f8085557881755573806455699091558471625576976f55"
                           "9081885574948d559372895581997755828b7b5579927a557a9e6d55a0779f55"
                           "967f8b5571889955876c765566869855888b61556c81805566718d55769b8055"
                           "88966655709c7d55939482556e63955595628d5565737655889a6355939a7655"
                           "0d0a";

} // namespace

class RoutingFileRouterTest : public QObject {
    Q_OBJECT
private slots:
    void saveThenOpenRestoresTheRouter();
};

void RoutingFileRouterTest::saveThenOpenRestoresTheRouter() {
    if (!QFile::exists(SimulatorPath()))
        QSKIP("the router simulator is not built");
    Simulator sim;
    QVERIFY2(sim.start({QStringLiteral("--seed"), QStringLiteral("5")}),
             "the simulator did not start");
    QVERIFY(sim.command(QStringLiteral("lock 3")).startsWith(QStringLiteral("ok")));
    QVERIFY(sim.command(QStringLiteral("lock 10")).startsWith(QStringLiteral("ok")));

    Application app;
    app.load(sim.device());
    QTRY_VERIFY_WITH_TIMEOUT(app.link.isConnected(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(app.state.DestinationLocked[2] && app.state.DestinationLocked[9],
                             kWaitMs);

    // the save holds exactly what the router reports
    const QString path = app.dir.filePath(QStringLiteral("studio.sav"));
    QString error;
    QVERIFY2(SaveRoutingFile(path, app.state, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QCOMPARE(saved.size(), 258);
    QCOMPARE(saved, StatusAsFile(sim.command(QStringLiteral("status"))));
    QCOMPARE(saved.toHex(), QByteArray(kSeed5Golden));

    // changes on the router: unlocked, later unlocked, later locked, and a refused one
    const QStringList changes = {
        QStringLiteral("route 1 all 60"), QStringLiteral("route 20 2 9"),
        QStringLiteral("unlock 10"),      QStringLiteral("route 10 all 1"),
        QStringLiteral("route 30 1 2"),   QStringLiteral("lock 30"),
    };
    for (const QString& change : changes)
        QVERIFY2(sim.command(change).startsWith(QStringLiteral("ok")), qPrintable(change));
    QVERIFY(sim.command(QStringLiteral("route 3 all 5")).startsWith(QStringLiteral("err")));
    const QByteArray before = StatusAsFile(sim.command(QStringLiteral("status")));
    QVERIFY(before != saved);
    QTRY_VERIFY_WITH_TIMEOUT(app.state.DestinationLocked[29] && !app.state.DestinationLocked[9],
                             kWaitMs);

    // every destination unlocked now gets the saved crosspoints; locked ones and locks stay
    QByteArray expected = saved;
    for (int d = 0; d < kDestinations; ++d) {
        const int at = d * kRoutingRecordLength;
        if (before[at + 3] == 'L')
            expected.replace(at, kRoutingRecordLength, before.mid(at, kRoutingRecordLength));
        expected[at + 3] = before[at + 3];
    }
    QVERIFY(expected != before);

    const RoutingFileRead read = ReadRoutingFile(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    HoldLoadedRouting(app.state, app.loadDelay, read.routing);
    QTRY_VERIFY_WITH_TIMEOUT(!app.state.LoadPending, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(StatusAsFile(sim.command(QStringLiteral("status"))), expected,
                              kWaitMs);
    // the router confirmed every request: nothing stays pending, layer 3 included
    QTRY_VERIFY_WITH_TIMEOUT(app.nothingPending(), kWaitMs);
}

QTEST_GUILESS_MAIN(RoutingFileRouterTest)
#include "tst_routing_file_router.moc"
