// The built rove-vodev on its command line: --help and --version without a display, usage
// errors with status 2, and --config and --port honoured in a run against the router simulator.

#include "SimulatorProcess.h"
#include "TestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifndef ROVE_APP_PATH
#error "ROVE_APP_PATH names the built rove-vodev"
#endif

using namespace rove::test;

namespace {

// Bounds each run to its end and each wait for a log line.
constexpr int kWaitMs = 20000;

// A status of -1 marks a run that did not end in time or did not exit normally, so no status
// comparison can pass for it.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// The environment of a run: no display unless asked for, the state folder given.
QProcessEnvironment Environment(bool offscreen, const QString& state = {}) {
    // Without these variables the application has no window system unless offscreen is asked for,
    // so --help and --version are shown to need none.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (offscreen)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The events log is then written under this folder, at rove-vodev/events.log, where the tests
    // read it.
    if (!state.isEmpty())
        env.insert(QStringLiteral("XDG_STATE_HOME"), state);
    return env;
}

Run RunToEnd(const QStringList& arguments, bool offscreen = false) {
    QProcess process;
    process.setProcessEnvironment(Environment(offscreen));
    process.start(QStringLiteral(ROVE_APP_PATH), arguments);
    Run run;
    // A run that hangs is killed and returned with empty output and status -1.
    if (!process.waitForFinished(kWaitMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The application running until the test has seen what it waits for.
class RunningApp {
public:
    // The process's error output goes to the test's own, so what the application reports appears
    // in the test log; the start is not waited for.
    RunningApp(const QStringList& arguments, const QString& state) {
        process_.setProcessEnvironment(Environment(true, state));
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(ROVE_APP_PATH), arguments);
    }
    // The application does not end by itself, so it is killed when the test is done.
    ~RunningApp() {
        process_.kill();
        process_.waitForFinished();
    }
    RunningApp(const RunningApp&) = delete;
    RunningApp& operator=(const RunningApp&) = delete;
    bool running() const { return process_.state() == QProcess::Running; }

private:
    QProcess process_;
};

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void helpAndVersionNeedNoDisplay();
    void usageErrorsEndWithStatus2_data();
    void usageErrorsEndWithStatus2();
    void configAndPortAreHonoured();
    void missingPortDeviceIsNamedInTheError();
};

void CommandLineTest::helpAndVersionNeedNoDisplay() {
    const Run help = RunToEnd({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    for (const char* text : {"Usage: rove-vodev [options]", "--port <DEVICE>", "--config <DIR>",
                             "--version", "--help"})
        QVERIFY2(help.out.contains(QLatin1String(text)), qPrintable(help.out));

    const Run version = RunToEnd({QStringLiteral("--version")});
    QCOMPARE(version.status, 0);
    // ROVE_VERSION is joined to the literal at compile time; the output must be exactly this one
    // line.
    QCOMPARE(version.out, QStringLiteral("rove-vodev " ROVE_VERSION "\n"));
}

void CommandLineTest::usageErrorsEndWithStatus2_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("offscreen");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << false << "Unknown option 'bogus'";
    QTest::newRow("unknown short option") << QStringList{"-q"} << false << "Unknown option 'q'";
    QTest::newRow("port without its device") << QStringList{"--port"} << false << "Missing value";
    // Qt's own -platform option is accepted, and an unknown option beside it is still a usage
    // error.
    QTest::newRow("beside a window system option")
        << QStringList{"-platform", "offscreen", "--bogus"} << false << "Unknown option 'bogus'";
    QTest::newRow("an argument") << QStringList{"extra"} << true << "Unexpected argument 'extra'";
}

void CommandLineTest::usageErrorsEndWithStatus2() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, offscreen);
    QFETCH(QString, error);
    const Run run = RunToEnd(arguments, offscreen);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    // Each usage error also prints the usage text on the error output, never on standard output.
    QVERIFY2(run.err.contains("Usage:"), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
}

// The second folder's settings put port 2 on a device that does not exist, so connecting at all
// shows that --port replaced it.
void CommandLineTest::configAndPortAreHonoured() {
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    QTemporaryDir dir;
    const QString config = dir.filePath("second");
    QVERIFY(QDir().mkpath(config + "/rove-vodev"));
    const QByteArray settings = "[Ports]\nCom2=/dev/rove-no-such-device\n"
                                "[Properties]\nCommPort=2\n";
    QVERIFY(WriteAll(config + "/rove-vodev/settings.ini", settings));
    const QString log = dir.filePath("state/rove-vodev/events.log");

    RunningApp app({"--config", config, "--port", sim.device()}, dir.filePath("state"));
    // the settings of the second folder, and port 2 on the simulator's line instead of its device
    const auto logged = [&](const QString& text) {
        return QString::fromUtf8(ReadAll(log)).contains(text);
    };
    QTRY_VERIFY_WITH_TIMEOUT(logged("link: Connected: " + sim.device()), kWaitMs);
    QVERIFY(logged("settings " + config + "/rove-vodev/settings.ini"));
    // The configured device is never named in the log, so it was never opened.
    QVERIFY(!logged("rove-no-such-device"));
    QVERIFY(app.running());
    // --port only changes the run: the settings file still holds its own device for port 2.
    QVERIFY(ReadAll(config + "/rove-vodev/settings.ini").contains("Com2=/dev/rove-no-such-device"));
}

void CommandLineTest::missingPortDeviceIsNamedInTheError() {
    QTemporaryDir dir;
    const QString config = dir.filePath("config");
    QVERIFY(QDir().mkpath(config));
    const QString log = dir.filePath("state/rove-vodev/events.log");
    // The argument order is reversed from the run above, and the folder has no settings file.
    RunningApp app({"--port", "/dev/rove-missing-port", "--config", config}, dir.filePath("state"));
    // the warning box waits for the operator; the log already holds what it says
    QTRY_VERIFY_WITH_TIMEOUT(ReadAll(log).contains("errors: Error shown: The serial port "
                                                   "/dev/rove-missing-port cannot be opened"),
                             kWaitMs);
    // The device given with --port is never written to the settings, whether or not a settings
    // file was created.
    QVERIFY(!QFileInfo::exists(config + "/rove-vodev/settings.ini") ||
            !ReadAll(config + "/rove-vodev/settings.ini").contains("rove-missing-port"));
}

// The test needs no window system itself; the application under test runs as a child process.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
