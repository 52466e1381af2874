#pragma once
// The per-user settings store: text values addressed by section and key. Section and key names
// are not case-sensitive ("Src  0 Name" and "src  0 name" are one key); a key keeps the spelling
// it was first written with. The medium is an INI file, by default
// <config>/rove-vodev/settings.ini where <config> is $XDG_CONFIG_HOME or ~/.config.

#include <QSettings>
#include <QString>
#include <memory>

namespace rove {

// The application's title, also the name under which its settings are kept.
inline constexpr const char* kApplicationTitle = "Rove Vodev";

// Number-to-text rule: one blank followed by the decimal digits (N(12) = " 12").
QString NumberText(int n);

class SettingsStore {
public:
    // The store at the given INI file; without one, the per-user default file.
    explicit SettingsStore(const QString& filePath = DefaultFilePath());
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    static QString DefaultFilePath();
    QString filePath() const;

    // The stored value, or fallback when the key was never written.
    QString read(const QString& section, const QString& key, const QString& fallback = {}) const;
    bool contains(const QString& section, const QString& key) const;
    // Stores the value at once. Returns false when the file could not be written; the value is
    // then still readable for the rest of the run.
    bool write(const QString& section, const QString& key, const QString& value);

private:
    QString storedSection(const QString& section) const;
    QString storedPath(const QString& section, const QString& key) const;

    std::unique_ptr<QSettings> settings_;
};

} // namespace rove
