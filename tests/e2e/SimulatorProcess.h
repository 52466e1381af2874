#pragma once
// The router simulator as a child process: its pseudo-terminal, its stdin commands and its
// closing statistics.

#include <QProcess>
#include <QTest>

namespace rove::test {

class SimulatorProcess {
public:
    explicit SimulatorProcess(const QStringList& arguments = {}) {
        process_.setProgram(QStringLiteral(ROVE_SIM_PATH));
        process_.setArguments(arguments);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start();
    }
    ~SimulatorProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            process_.waitForFinished(3000);
        }
    }

    // The device path the simulator prints first, or empty when it did not start.
    QString device() {
        if (device_.isEmpty())
            device_ = nextLine(5000);
        return device_;
    }

    // Sends one command and returns its one-line answer.
    QString command(const QString& text) {
        process_.write(text.toUtf8() + '\n');
        return nextLine(3000);
    }

    // Stops the simulator and returns the statistics line it prints at exit.
    QString stop() {
        process_.write("quit\n");
        process_.closeWriteChannel();
        process_.waitForFinished(3000);
        QString stats;
        const QStringList lines = QString::fromUtf8(pending_ + process_.readAllStandardOutput())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("stats")))
                stats = line;
        }
        return stats;
    }

private:
    // Waits for a line while the event loop keeps running, so the link goes on meanwhile.
    QString nextLine(int timeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            pending_ += process_.readAllStandardOutput();
            const qsizetype end = pending_.indexOf('\n');
            if (end >= 0) {
                const QString line = QString::fromUtf8(pending_.left(end));
                pending_.remove(0, end + 1);
                return line;
            }
            QTest::qWait(5);
        }
        return {};
    }

    QProcess process_;
    QString device_;
    QByteArray pending_;
};

} // namespace rove::test
