#include "log/EventLogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rove {

QString DefaultEventLogPath() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state)) // a relative one is to be ignored
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/rove-vodev/events.log");
}

EventLogFile::EventLogFile(const QString& path, qint64 rotateBytes)
    : path_(path), rotateBytes_(rotateBytes) {
}

void EventLogFile::append(const QByteArray& lines) {
    const QFileInfo info(path_);
    // something other than a file in its place: opening a pipe would wait for a reader
    if (info.exists() && !info.isFile())
        return;
    if (!QDir().mkpath(info.absolutePath()))
        return;
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Append;
    if (info.exists() && info.size() + lines.size() > rotateBytes_) {
        const QString previous = path_ + QStringLiteral(".1");
        QFile::remove(previous);
        // when the old file cannot be kept, the log starts again rather than grow without end
        if (!QFile::rename(path_, previous))
            mode = QIODevice::WriteOnly | QIODevice::Truncate;
    }
    QFile file(path_);
    if (!file.open(mode))
        return;
    file.write(lines);
}

} // namespace rove
