/*
 * Passes the event log's lines to standard error, each tagged with a journal priority, and on
 * untagged to a file when one is set; the log file lives in the service's state folder, or else
 * beside the default event log.
 */
#include "gateway/JournalSink.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace rove::gateway {

QString GatewayLogPath() {
    // a unit with StateDirectory= is told its folder; the first of several is the one
    const QString state = qEnvironmentVariable("STATE_DIRECTORY").section(QLatin1Char(':'), 0, 0);
    if (!state.isEmpty() && QDir::isAbsolutePath(state))
        return state + QStringLiteral("/gateway.log");
    return QFileInfo(DefaultEventLogPath()).absolutePath() + QStringLiteral("/gateway.log");
}

void JournalSink::append(const QByteArray& lines) {
    QByteArray out;
    // Room for one three-byte tag per line.
    out.reserve(lines.size() + lines.count('\n') * 3);
    for (const QByteArray& line : lines.split('\n')) {
        // Empty pieces, such as the one after the final newline, are skipped.
        if (line.isEmpty())
            continue;
        // Lines containing " errors: " get the error priority prefix, all others the info prefix.
        out += line.contains(" errors: ") ? "<3>" : "<6>";
        out += line;
        out += '\n';
    }
    std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stderr);
    std::fflush(stderr);
    if (file_)
        file_->append(lines);
}

} // namespace rove::gateway
