// The application's parts as StartUp wires them (the real serial line, interval timers and a
// settings file) against the router simulator on a pseudo-terminal: the window connects, shows
// the router's crosspoints, follows a change on the router, and every frame is answered.

#include "RecordingSink.h"
#include "matrix/FormMainWindow.h"
#include "matrix/MatrixTile.h"
#include "matrix/MessageSink.h"

#include "RealLink.h"
#include "SimulatorProcess.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

using namespace rove;
using namespace rove::test;

class AgainstSimulatorTest : public QObject {
    Q_OBJECT
private slots:
    void connectsShowsAndFollowsTheRouter();
};

void AgainstSimulatorTest::connectsShowsAndFollowsTheRouter() {
    SimulatorProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--seed"), QStringLiteral("7")}),
             qPrintable(sim.errorText()));
    RealLink app(sim.device());
    QVERIFY(app.settingsWritten);
    RecordingSink messages;

    QElapsedTimer sinceStart;
    sinceStart.start();
    FormMainWindow window(app.link, app.settings, messages);
    window.show();
    QVERIFY(app.line.isOpen());
    auto* connected = window.findChild<QLabel*>(QStringLiteral("LabelPCEnable"));
    QTRY_VERIFY_WITH_TIMEOUT(connected->isVisible(), 10000);
    qInfo("\"Connected\" shown %lld ms after the window was created (router state not all 0)",
          sinceStart.elapsed());
    QVERIFY(messages.warnings.isEmpty());

    // the frame after the connecting one is decoded in the connected state
    auto* tile1 = window.findChild<MatrixTile*>(QStringLiteral("LabelDestination_0"));
    QTRY_VERIFY_WITH_TIMEOUT(tile1->routing().shown, 5000);

    // the tiles show the router's crosspoints: "ok 1:V,A1,A2[L] 2:..." numbered from 1
    const QString status = sim.command(QStringLiteral("status"));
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
    QCOMPARE(sim.command(QStringLiteral("unlock 5")).left(2), QStringLiteral("ok"));
    QCOMPARE(sim.command(QStringLiteral("route 5 all 12")).left(2), QStringLiteral("ok"));
    QCOMPARE(sim.command(QStringLiteral("lock 5")).left(2), QStringLiteral("ok"));
    auto* tile5 = window.findChild<MatrixTile*>(QStringLiteral("LabelDestination_4"));
    QTRY_COMPARE_WITH_TIMEOUT(tile5->routing().layer1Source, 11, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(tile5->routing().locked, 5000);
    QVERIFY(connected->isVisible());

    // every status frame of the connected run is answered
    QTRY_VERIFY_WITH_TIMEOUT(app.link.framesSent() >= 12, 10000);
    const QString stats = sim.command(QStringLiteral("stats"));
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
