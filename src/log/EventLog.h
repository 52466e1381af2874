#pragma once
// The event log: what happened on the link, what the operator asked for and what came of it,
// files loaded and saved, panel transfers and every error shown. Recording a line only stores
// it in memory; the lines are written out (to the sink, to the terminal where QT_LOGGING_RULES
// enables their category, to the log window) once the event that recorded them has finished,
// so that logging never stands between a status frame and its answer.

#include <QDateTime>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <vector>

namespace rove {

// Categories of the log. Their info messages are off on the terminal unless a rule turns them
// on, e.g. QT_LOGGING_RULES="rove.link.info=true"; the log file holds every category.
Q_DECLARE_LOGGING_CATEGORY(lcLink)     // "rove.link": port and link state
Q_DECLARE_LOGGING_CATEGORY(lcRequests) // "rove.requests": routes, locks, undo and their outcome
Q_DECLARE_LOGGING_CATEGORY(lcFiles)    // "rove.files": routing files
Q_DECLARE_LOGGING_CATEGORY(lcPanels)   // "rove.panels": control panel reads and writes
Q_DECLARE_LOGGING_CATEGORY(lcErrors)   // "rove.errors": errors shown to the operator

// Where the finished lines go. A sink that fails keeps quiet: the application never learns of
// it and goes on.
class EventLogSink {
public:
    virtual ~EventLogSink() = default;
    // Appends whole lines, each ending in a line feed.
    virtual void append(const QByteArray& lines) = 0;
};

class EventLog : public QObject {
    Q_OBJECT
public:
    // The application's log: every hook records here.
    static EventLog& instance();

    EventLog();
    ~EventLog() override;

    // Stores one line in memory and arranges for it to be written after the current event.
    void record(const QLoggingCategory& category, const QString& text);

    // How long a recorded line may wait before it is written: 0 (the default), once the event
    // that recorded it is over; a server whose many clients each record a line now and then
    // writes them in batches, so that its log file is not opened for every one.
    void setFlushDelay(int ms) { flushTimer_.setInterval(ms); }

    // The sink that flushed lines go to; none keeps them in memory only.
    void setSink(std::unique_ptr<EventLogSink> sink);
    // Writes the lines recorded since the last flush. Runs by itself after each event that
    // recorded something; the exit and the tests call it directly.
    void flush();

    // The newest lines already flushed, oldest first (at most kKeptLines).
    const QStringList& lines() const { return lines_; }
    static constexpr int kKeptLines = 5000;

signals:
    // Lines that were just flushed, oldest first.
    void linesAdded(const QStringList& lines);

private:
    struct Entry {
        qint64 msecsSinceEpoch; // made a local time when written: no time zone lookup before
        const QLoggingCategory* category;
        QString text;
    };

    std::vector<Entry> pending_;
    QTimer flushTimer_;
    std::unique_ptr<EventLogSink> sink_;
    QStringList lines_;
};

// The text of one line: local time to the millisecond, the category's last name, the text.
// "2026-05-04 10:11:12.345 link: Connected (/dev/ttyUSB0)"
QString EventLogLine(const QDateTime& time, const QLoggingCategory& category, const QString& text);

} // namespace rove
