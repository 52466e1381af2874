/*
 * Keeps the settings file's contents in an IniDocument and writes the whole file after each
 * change. A stamp of the file (device, inode, size, modification time) is taken at each load and
 * write; write compares it with a fresh one and reloads first when another program has changed the
 * file. Values that could not be written stay in unsaved_ and are set again after each load, so
 * the next write tries them again.
 */
#include "settings/SettingsStore.h"

#include "settings/IniDocument.h"
#include "settings/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace rove {

QString NumberText(int n) {
    return QLatin1Char(' ') + QString::number(n);
}

SettingsStore::SettingsStore(const QString& filePath)
    : path_(filePath), document_(std::make_unique<IniDocument>()) {
    load();
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::DefaultFilePath() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset or empty XDG_CONFIG_HOME falls back to ~/.config, as the XDG base directory rules
    // give.
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
#else
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
    return config + QStringLiteral("/rove-vodev/settings.ini");
}

QString SettingsStore::filePath() const {
    return path_;
}

SettingsStore::Stamp SettingsStore::StampOf(const QString& path) {
    Stamp stamp;
    struct stat info {};
    // When stat fails, a missing file included, the function returns before exists is set.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
    stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}

void SettingsStore::load() {
    stamp_ = StampOf(path_);
    readable_ = true;
    lastError_.clear();
    if (!stamp_.exists) {
        *document_ = IniDocument(); // no file yet: every value is missing
    } else {
        const FileStart file = ReadFileStart(path_, -1);
        if (!file.ok()) {
            // values stay missing, and the file is not replaced by one that lacks them
            readable_ = false;
            lastError_ = file.error;
            *document_ = IniDocument();
        } else {
            *document_ = IniDocument::Parse(file.bytes);
        }
    }
    // Duplicate sections or keys make the next write rewrite the file even when the value is
    // already there.
    needsRewrite_ = document_->hadDuplicates();
    for (const Unsaved& u : unsaved_)
        document_->setValue(u.section, u.key, u.value);
}

QString SettingsStore::read(const QString& section, const QString& key,
                            const QString& fallback) const {
    return document_->value(section, key).value_or(fallback);
}

bool SettingsStore::contains(const QString& section, const QString& key) const {
    return document_->value(section, key).has_value();
}

bool SettingsStore::write(const QString& section, const QString& key, const QString& value) {
    if (!readable_ || StampOf(path_) != stamp_)
        load(); // changed by another program since: its values are kept
    const bool changed = document_->setValue(section, key, value);
    // A missing file is still written, so the first write creates it.
    if (!changed && !needsRewrite_ && unsaved_.empty() && stamp_.exists)
        return true; // the file holds this value already
    // An unreadable file is not overwritten: the value waits in unsaved_ and the write reports
    // failure.
    if (!readable_) {
        unsaved_.push_back({section, key, value});
        return false;
    }
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QString error;
    if (!WriteWholeFile(path_, document_->toText(), &error)) {
        unsaved_.push_back({section, key, value});
        lastError_ = error;
        return false;
    }
    unsaved_.clear();
    needsRewrite_ = false;
    lastError_.clear();
    // Stamping after the write keeps this store's own write from looking like another program's
    // change at the next write.
    stamp_ = StampOf(path_);
    return true;
}

} // namespace rove
