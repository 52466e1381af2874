// The router's device vanishes under the running application and comes back: the simulator's
// pseudo-terminal, published at a fixed path as a symbolic link, is closed by ending the
// simulator and made anew by a second one at the same path. The application must not spin on the
// dead descriptor, must say in the main window which device is gone, and must open it again and
// connect by itself.

#include "RealLink.h"
#include "RecordingSink.h"
#include "SimulatorProcess.h"
#include "matrix/FormMainWindow.h"

#include <QAction>
#include <QEventLoop>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sys/resource.h>

using namespace rove;
using namespace rove::test;

namespace {

// CPU time of this process so far (user and system), in seconds.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

class DeviceLossOnPtyTest : public QObject {
    Q_OBJECT
private slots:
    void lostDeviceIsReopenedWithoutSpinning();
};

void DeviceLossOnPtyTest::lostDeviceIsReopenedWithoutSpinning() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("router"));
    auto sim = std::make_unique<SimulatorProcess>();
    QVERIFY2(sim->start({QStringLiteral("--link"), path}), qPrintable(sim->errorText()));

    RealLink app(path);
    RecordingSink messages;
    FormMainWindow window(app.link, app.settings, messages);
    window.show();
    auto* portOpen = window.findChild<QAction*>(QStringLiteral("mnuOpen"));
    QVERIFY(portOpen);
    QVERIFY(portOpen->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(app.link.isConnected(), 10000);

    int readyReads = 0;
    const auto forward = app.line.onReadyRead;
    app.line.onReadyRead = [&] {
        ++readyReads;
        forward();
    };

    // the router's end of the line goes away: the simulator ends and its symbolic link with it
    sim->stop();
    sim.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!app.line.isOpen(), 2000);
    QVERIFY(!portOpen->isChecked());
    auto* message = window.findChild<QLabel*>(QStringLiteral("LabelLinkMessage"));
    QVERIFY(message);
    QVERIFY(message->isVisible());
    QVERIFY2(message->toolTip().contains(path), qPrintable(message->toolTip()));
    QVERIFY2(message->toolTip().contains(QStringLiteral("Trying to open it again")),
             qPrintable(message->toolTip()));
    // the reason is the one that ended the line, not an error code left from an earlier call
    QVERIFY2(!message->toolTip().contains(QStringLiteral("File exists")) &&
                 !message->toolTip().contains(QStringLiteral("No such file")),
             qPrintable(message->toolTip()));
    QVERIFY(messages.warnings.isEmpty()); // no box stops the operator
    QTRY_VERIFY_WITH_TIMEOUT(!app.link.connectedShown(), 2000);

    // a second of loss costs next to nothing: the dead descriptor is not polled
    // (a plain event loop: the test library's wait sleeps between its rounds of events, which
    // would hide most of a spin)
    readyReads = 0;
    const double cpuBefore = CpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = CpuSeconds() - cpuBefore;
    qInfo("CPU time over 1 s of loss: %.3f s, %d ready-read calls", cpu, readyReads);
    QCOMPARE(readyReads, 0);
    QVERIFY2(cpu < 0.2, qPrintable(QString::number(cpu)));
    QVERIFY(app.link.reopening());
    QVERIFY(messages.warnings.isEmpty()); // the failed re-opens are quiet

    // the device comes back at the same path: opened and connected without the operator
    SimulatorProcess again;
    QVERIFY2(again.start({QStringLiteral("--link"), path}), qPrintable(again.errorText()));
    QTRY_VERIFY_WITH_TIMEOUT(app.line.isOpen(), 3000);
    QVERIFY(portOpen->isChecked());
    QVERIFY(!message->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(app.link.isConnected(), 5000);
    QVERIFY(readyReads > 0);
    QVERIFY(messages.warnings.isEmpty());
    const QString stats = again.stop();
    QVERIFY2(!stats.contains(QStringLiteral(" answered=0 ")), qPrintable(stats));
}

QTEST_MAIN(DeviceLossOnPtyTest)
#include "tst_device_loss_on_pty.moc"
