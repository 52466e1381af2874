#pragma once
// What the benchmarks against the simulator share: running the event loop for a while or until
// a condition holds, and reading the simulator's "stats" line.

#include <QEventLoop>
#include <QMap>
#include <QString>
#include <QTimer>
#include <functional>

namespace rove::bench {

// Runs the event loop for ms milliseconds, or until done() holds (checked every 5 ms).
inline void RunEventLoop(int ms, const std::function<bool()>& done = {}) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    if (done)
        check.start(5);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The "name=value" words of a line of the simulator's statistics.
inline QMap<QString, QString> Values(const QString& stats) {
    QMap<QString, QString> values;
    for (const QString& word : stats.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype eq = word.indexOf(QLatin1Char('='));
        if (eq > 0)
            values.insert(word.left(eq), word.mid(eq + 1));
    }
    return values;
}

} // namespace rove::bench
