/*
 * Starts the event log with a file sink and records the version and the settings path. It then
 * looks up the manual and the layer-button pictures for numbers 3, 8, 9, 11 and 12, in both
 * variants of each. Each file not found gets its own error line, and one line lists the distinct
 * folders where the others were found.
 */
#include "app/EventLogStart.h"

#include "log/EventLog.h"
#include "log/EventLogFile.h"
#include "matrix/ManualWindow.h"
#include "matrix/Pictures.h"
#include "settings/DataFiles.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace rove {

namespace {

// The folders the data files were found in; a file that is missing is an error of its own.
void RecordDataFiles(EventLog& log) {
    QStringList names{QString::fromLatin1(kManualFileName)};
    for (const int number : {3, 8, 9, 11, 12}) {
        names << pictures::LayerButtonFileName(number, false)
              << pictures::LayerButtonFileName(number, true);
    }
    QStringList folders;
    for (const QString& name : names) {
        // Folders are kept without duplicates, in the order they were first found.
        const QString path = FindDataFile(name);
        if (path.isEmpty())
            log.record(lcErrors(), QStringLiteral("Data file missing: ") + name);
        else if (!folders.contains(QFileInfo(path).absolutePath()))
            folders << QFileInfo(path).absolutePath();
    }
    // No folder line is written when no data file was found.
    if (!folders.isEmpty())
        log.record(lcFiles(),
                   QStringLiteral("Data files in ") + folders.join(QStringLiteral(", ")));
}

} // namespace

void StartEventLog(const SettingsStore& settings) {
    EventLog& log = EventLog::instance();
    // The sink is set before the first record.
    log.setSink(std::make_unique<EventLogFile>());
    log.record(lcLink(), QStringLiteral("Rove Vodev %1 started; settings %2")
                             .arg(QCoreApplication::applicationVersion(), settings.filePath()));
    RecordDataFiles(log);
}

} // namespace rove
