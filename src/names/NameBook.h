#pragma once
// NameBook: the names of the 64 sources and 64 destinations for the whole run. It reads them from
// the settings store at its creation (the defaults where none is stored) and stores every rename
// at once, in the keys of Names.h. Every view of the names reads them here: the main window's
// tiles and tooltips, the status line, the panel editor, the routing file's change lines, and
// the servers of the gateway. A view follows namesChanged to show a rename, from wherever it
// came, at once.
//
// A name is any text, the empty one included; it is kept and stored exactly as given. When the
// settings file cannot be written, the new name is still kept, for the rest of the run, and the
// caller is told so that the operator can be.
//
// The book lives on the application's main thread: every view reads and renames it there and
// its signal arrives there, so nothing in it is locked.

#include "names/NameProvider.h"

#include <QObject>
#include <QString>
#include <array>

namespace rove {

class SettingsStore;

// How a rename ended.
enum class NameWrite {
    Stored,    // stored under its key, and in the book
    NotStored, // the settings file could not be written: in the book for the rest of the run
    NoSuchName // the index names no source or destination: nothing changed
};

class NameBook final : public QObject, public NameProvider {
    Q_OBJECT
public:
    // The index that namesChanged gives when every name may have changed.
    static constexpr int kAllNames = -1;

    // Reads the 128 names from settings, which must outlive the book.
    explicit NameBook(SettingsStore& settings, QObject* parent = nullptr);

    // Row 0..63; empty text for any other row.
    QString sourceName(int row) const override;
    QString destinationName(int row) const override;
    // As the naming dialog numbers the names: 0..63 a source row, 64..127 destination row + 64.
    QString name(int nameIndex) const;

    // Reads every name from the settings store again (the defaults where none is stored).
    // Signals kAllNames.
    void load();
    // Stores the name under its key exactly as given and keeps it: the value read back from the
    // store, the name itself when the store has none. Signals the index, also when the name is
    // the one it had.
    NameWrite rename(int nameIndex, const QString& name);
    // Every name to its reset name ("Src 1", "Dest 1", ...), stored; signals kAllNames once.
    // NotStored when any of the 128 could not be written.
    NameWrite reset();
    // What OK of the naming dialog does with its text: the reset text (IsNameResetText) resets
    // every name, any other text renames the one at nameIndex.
    NameWrite renameOrReset(int nameIndex, const QString& text);

    // The operator's message for a rename that ended NotStored.
    QString notStoredText() const;

signals:
    // After a rename: nameIndex as above; kAllNames after load and reset.
    void namesChanged(int nameIndex);

private:
    QString& slot(int nameIndex);
    bool store(int nameIndex, const QString& name);

    SettingsStore& settings_;
    std::array<QString, 64> sources_, destinations_;
};

} // namespace rove
