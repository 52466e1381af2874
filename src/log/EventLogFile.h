#pragma once
// The event log's file: <state>/rove-vodev/events.log, where <state> is $XDG_STATE_HOME or
// ~/.local/state. When a file grows past kRotateBytes it becomes events.log.1 (the one before
// is dropped) and a new file begins. A file that cannot be written (no such folder and none can
// be made, a full disk, a pipe or folder in its place) loses the lines and nothing else happens.

#include "log/EventLog.h"

#include <QString>

namespace rove {

QString DefaultEventLogPath();

class EventLogFile final : public EventLogSink {
public:
    static constexpr qint64 kRotateBytes = 4 * 1024 * 1024;

    explicit EventLogFile(const QString& path = DefaultEventLogPath(),
                          qint64 rotateBytes = kRotateBytes);
    void append(const QByteArray& lines) override;
    const QString& path() const { return path_; }

private:
    QString path_;
    qint64 rotateBytes_;
};

} // namespace rove
