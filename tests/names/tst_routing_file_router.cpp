// Routing files against the router simulator on a pseudo-terminal: a save of the router's state
// gives the exact bytes, and after changes on the router an open brings every unlocked
// destination back to the saved crosspoints, leaving locked destinations and all locks alone.

#include "link/RouterLink.h"
#include "names/RoutingFile.h"

#include "RealLink.h"
#include "SimulatorProcess.h"

#include <QFile>
#include <QTest>

using namespace rove;
using namespace rove::test;

namespace {

constexpr int kWaitMs = 15000;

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

// The router confirmed every request: nothing stays pending on any layer.
bool NothingPending(const CrosspointState& state) {
    for (std::size_t i = 0; i < kDestinations; ++i) {
        if (state.VideoPending[i] || state.Audio1Pending[i] || state.Audio2Pending[i])
            return false;
    }
    return true;
}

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
    SimulatorProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--seed"), QStringLiteral("5")}),
             qPrintable(sim.errorText()));
    QVERIFY(sim.command(QStringLiteral("lock 3")).startsWith(QStringLiteral("ok")));
    QVERIFY(sim.command(QStringLiteral("lock 10")).startsWith(QStringLiteral("ok")));

    RealLink app(sim.device());
    app.link.onApplyLoadedRouting = [&app] { ApplyLoadedRouting(app.state); };
    app.load();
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
    QTRY_VERIFY_WITH_TIMEOUT(NothingPending(app.state), kWaitMs);
}

QTEST_GUILESS_MAIN(RoutingFileRouterTest)
#include "tst_routing_file_router.moc"
