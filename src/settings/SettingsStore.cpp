#include "settings/SettingsStore.h"

#include <QDir>
#include <QStandardPaths>

namespace rove {

QString NumberText(int n) {
    return QLatin1Char(' ') + QString::number(n);
}

SettingsStore::SettingsStore(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::DefaultFilePath() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
#else
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
    return config + QStringLiteral("/rove-vodev/settings.ini");
}

QString SettingsStore::filePath() const {
    return settings_->fileName();
}

QString SettingsStore::storedSection(const QString& section) const {
    const QStringList groups = settings_->childGroups();
    for (const QString& g : groups) {
        if (g.compare(section, Qt::CaseInsensitive) == 0)
            return g;
    }
    return section;
}

QString SettingsStore::storedPath(const QString& section, const QString& key) const {
    const QString group = storedSection(section);
    settings_->beginGroup(group);
    const QStringList keys = settings_->childKeys();
    settings_->endGroup();
    for (const QString& k : keys) {
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return group + QLatin1Char('/') + k;
    }
    return group + QLatin1Char('/') + key;
}

QString SettingsStore::read(const QString& section, const QString& key,
                            const QString& fallback) const {
    const QVariant value = settings_->value(storedPath(section, key));
    return value.isValid() ? value.toString() : fallback;
}

bool SettingsStore::contains(const QString& section, const QString& key) const {
    return settings_->contains(storedPath(section, key));
}

bool SettingsStore::write(const QString& section, const QString& key, const QString& value) {
    QDir().mkpath(QFileInfo(settings_->fileName()).absolutePath());
    settings_->setValue(storedPath(section, key), value);
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

} // namespace rove
