#pragma once
// The router simulator as a child process: its pseudo-terminal, its stdin commands and its
// closing statistics. Every wait runs the event loop, so a link in this thread goes on
// answering the router meanwhile.

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#ifndef ROVE_SIM_PATH
#error "ROVE_SIM_PATH names the built router simulator; link the test with rove_test_support"
#endif

namespace rove::test {

class SimulatorProcess {
public:
    // The longest wait for the simulator's device path, for an answer or for its exit.
    static constexpr int kWaitMs = 15000;

    SimulatorProcess() = default;
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;
    ~SimulatorProcess() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.write("quit\n");
        if (!process_.waitForFinished(kWaitMs))
            process_.kill();
        process_.waitForFinished(kWaitMs);
    }

    // Starts the simulator and reads the device path it prints first. False, with errorText(),
    // when the simulator is missing, does not start or prints no device path: it is built with
    // the tests, so any of these is a fault of the build.
    [[nodiscard]] bool start(const QStringList& arguments = {}) {
        const QString program = QStringLiteral(ROVE_SIM_PATH);
        if (!QFileInfo(program).isExecutable()) {
            error_ = QStringLiteral("the router simulator is missing: ") + program;
            return false;
        }
        process_.setProgram(program);
        process_.setArguments(arguments);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start();
        if (!process_.waitForStarted(kWaitMs)) {
            error_ =
                QStringLiteral("the router simulator did not start: ") + process_.errorString();
            return false;
        }
        device_ = nextLine();
        if (!device_.startsWith(QLatin1Char('/')) && !device_.startsWith(QLatin1String("tcp://"))) {
            error_ = QStringLiteral("the router simulator printed no device path but \"%1\"")
                         .arg(device_);
            const QString errors = QString::fromLocal8Bit(process_.readAllStandardError());
            if (!errors.trimmed().isEmpty())
                error_ += QStringLiteral(": ") + errors.trimmed();
            return false;
        }
        return true;
    }

    // Why start() failed.
    const QString& errorText() const { return error_; }

    // The simulator's end of the pseudo-terminal, or with --tcp its address "tcp://HOST:PORT",
    // for the application's line.
    const QString& device() const { return device_; }

    // Sends one command and returns its one-line answer, or an empty text when none comes.
    QString command(const QString& text) {
        process_.write(text.toUtf8() + '\n');
        const QString answer = nextLine();
        if (answer.isEmpty())
            qWarning("no answer from the router simulator to \"%s\"", qPrintable(text));
        return answer;
    }

    // What the simulator wrote to stderr (its --verbose log) since the last call.
    QByteArray takeErrorOutput() { return process_.readAllStandardError(); }

    // Stops the simulator and returns the statistics line it prints at exit (empty without one).
    QString stop() {
        process_.write("quit\n");
        process_.closeWriteChannel();
        process_.waitForFinished(kWaitMs);
        QString stats;
        const QStringList lines = QString::fromUtf8(pending_ + process_.readAllStandardOutput())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        pending_.clear();
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("stats")))
                stats = line.trimmed();
        }
        return stats;
    }

private:
    // The next line of the simulator's output; empty when none comes in time or it has ended.
    QString nextLine() {
        qsizetype end = -1;
        const auto lineOrEnd = [this, &end] {
            pending_ += process_.readAllStandardOutput();
            end = pending_.indexOf('\n');
            return end >= 0 || process_.state() == QProcess::NotRunning;
        };
        if (!QTest::qWaitFor(lineOrEnd, kWaitMs) || end < 0)
            return {};
        const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
        pending_.remove(0, end + 1);
        return line;
    }

    QProcess process_;
    QString device_;
    QString error_;
    QByteArray pending_;
};

} // namespace rove::test
