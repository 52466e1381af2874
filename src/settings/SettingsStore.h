#pragma once
// The per-user settings store: text values addressed by section and key. Section and key names
// are not case-sensitive ("Src  0 Name" and "src  0 name" are one key); a key keeps the spelling
// it was first written with. The medium is an INI file, by default
// <config>/rove-vodev/settings.ini where <config> is $XDG_CONFIG_HOME or ~/.config. The file is
// read once, into an index (IniDocument.h says what it accepts); every write replaces the whole
// file at once (WholeFile.h), so that a failed write leaves the old file as it was.

#include <QString>

#include <memory>
#include <sys/types.h>
#include <vector>

namespace rove {

class IniDocument;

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
    // Stores the value at once. Returns false only when the file could not be written (a
    // read-only folder, a full disk, a file that exists but cannot be read and so must not be
    // replaced); the value is then still readable for the rest of the run. A file that another
    // program changed since it was read is read again first.
    bool write(const QString& section, const QString& key, const QString& value);

    // Why the file could not be read or last written; empty when all went well.
    const QString& lastError() const { return lastError_; }

private:
    // What identifies the file's content on the disk, to notice a change by another program.
    struct Stamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modified = 0; // nanoseconds
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const QString& path);
    void load();

    QString path_;
    std::unique_ptr<IniDocument> document_;
    Stamp stamp_;
    bool readable_ = true;      // false when the file is there but could not be read
    bool needsRewrite_ = false; // the file holds a section or key more than once
    // values whose write failed, in order: set again should the file be read again
    struct Unsaved {
        QString section, key, value;
    };
    std::vector<Unsaved> unsaved_;
    QString lastError_;
};

} // namespace rove
