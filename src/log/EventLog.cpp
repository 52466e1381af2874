#include "log/EventLog.h"

#include <QCoreApplication>
#include <QDebug>

namespace rove {

Q_LOGGING_CATEGORY(lcLink, "rove.link", QtWarningMsg)
Q_LOGGING_CATEGORY(lcRequests, "rove.requests", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFiles, "rove.files", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPanels, "rove.panels", QtWarningMsg)
Q_LOGGING_CATEGORY(lcErrors, "rove.errors", QtWarningMsg)

QString EventLogLine(const QDateTime& time, const QLoggingCategory& category, const QString& text) {
    QString name = QString::fromLatin1(category.categoryName());
    name = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    // one event, one line: a line break inside a text (a file name, an error) is shown as such
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")) + name + QStringLiteral(": ") +
           flat;
}

EventLog& EventLog::instance() {
    static EventLog log;
    return log;
}

EventLog::EventLog() {
    // a zero timer fires once the event that is being handled (a receive event, a click) is over
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(0);
    connect(&flushTimer_, &QTimer::timeout, this, &EventLog::flush);
}

EventLog::~EventLog() {
    flush();
}

void EventLog::record(const QLoggingCategory& category, const QString& text) {
    pending_.push_back(Entry{QDateTime::currentMSecsSinceEpoch(), &category, text});
    // without an event loop (a tool, a benchmark) the lines wait for an explicit flush, but
    // never more of them than the log keeps
    if (!flushTimer_.isActive() && QCoreApplication::instance())
        flushTimer_.start();
    else if (pending_.size() > static_cast<std::size_t>(kKeptLines))
        flush();
}

void EventLog::setSink(std::unique_ptr<EventLogSink> sink) {
    sink_ = std::move(sink);
}

void EventLog::flush() {
    flushTimer_.stop();
    if (pending_.empty())
        return;
    std::vector<Entry> entries;
    entries.swap(pending_);
    QStringList added;
    QByteArray bytes;
    for (const Entry& entry : entries) {
        const QString line = EventLogLine(QDateTime::fromMSecsSinceEpoch(entry.msecsSinceEpoch),
                                          *entry.category, entry.text);
        added << line;
        bytes += line.toUtf8() + '\n';
        if (entry.category->isInfoEnabled())
            QMessageLogger(nullptr, 0, nullptr, entry.category->categoryName()).info().noquote()
                << entry.text;
    }
    if (sink_)
        sink_->append(bytes);
    lines_ << added;
    if (lines_.size() > kKeptLines)
        lines_.remove(0, lines_.size() - kKeptLines);
    emit linesAdded(added);
}

} // namespace rove
