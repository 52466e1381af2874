/*
 * Keeps the 128 names in two arrays of 64. load fills them from the settings store, and store
 * writes one name back and refreshes its kept copy in the same step. rename, reset and
 * renameOrReset are the only writers, and each ends with exactly one namesChanged. Indexes 0..63
 * are source rows, and indexes from kDestinationNameIndex upward are destination rows.
 */
#include "names/NameBook.h"

#include "names/Names.h"
#include "settings/SettingsStore.h"

namespace rove {

namespace {

constexpr int kRows = 64;

bool IsRow(int row) {
    return row >= 0 && row < kRows;
}

// Valid indexes are 0..127: the 64 source rows, then the 64 destination rows starting at
// kDestinationNameIndex.
bool IsNameIndex(int nameIndex) {
    return nameIndex >= 0 && nameIndex < kDestinationNameIndex + kRows;
}

} // namespace

NameBook::NameBook(SettingsStore& settings, QObject* parent)
    : QObject(parent), settings_(settings) {
    // load's namesChanged, emitted here in the constructor, reaches no receiver because nothing
    // can have connected to this object yet.
    load();
}

QString NameBook::sourceName(int row) const {
    return IsRow(row) ? sources_[static_cast<std::size_t>(row)] : QString();
}

QString NameBook::destinationName(int row) const {
    return IsRow(row) ? destinations_[static_cast<std::size_t>(row)] : QString();
}

QString NameBook::name(int nameIndex) const {
    return nameIndex >= kDestinationNameIndex ? destinationName(nameIndex - kDestinationNameIndex)
                                              : sourceName(nameIndex);
}

void NameBook::load() {
    for (int row = 0; row < kRows; ++row) {
        const auto r = static_cast<std::size_t>(row);
        sources_[r] = ReadSourceName(settings_, row);
        destinations_[r] = ReadDestinationName(settings_, row);
    }
    emit namesChanged(kAllNames);
}

// Does no range check. Callers pass only indexes already accepted by IsNameIndex or built from
// rows 0..63.
QString& NameBook::slot(int nameIndex) {
    return nameIndex >= kDestinationNameIndex
               ? destinations_[static_cast<std::size_t>(nameIndex - kDestinationNameIndex)]
               : sources_[static_cast<std::size_t>(nameIndex)];
}

bool NameBook::store(int nameIndex, const QString& name) {
    const QString key = nameIndex >= kDestinationNameIndex
                            ? DestinationNameKey(nameIndex - kDestinationNameIndex)
                            : SourceNameKey(nameIndex);
    // StoreName assigns the slot from its read-back, so the kept name is refreshed in the same
    // call that writes the key.
    return StoreName(settings_, key, name, slot(nameIndex));
}

NameWrite NameBook::rename(int nameIndex, const QString& name) {
    if (!IsNameIndex(nameIndex))
        return NameWrite::NoSuchName;
    const bool written = store(nameIndex, name);
    // Signals whether or not the write succeeded, since the slot has been refreshed either way.
    emit namesChanged(nameIndex);
    return written ? NameWrite::Stored : NameWrite::NotStored;
}

NameWrite NameBook::reset() {
    bool written = true;
    // source and destination of each row in turn, as the names have always been reset
    for (int row = 0; row < kRows; ++row) {
        // store comes before && so that all 128 writes run; with written first, the first failure
        // would skip every later store.
        written = store(row, ResetSourceName(row)) && written;
        written = store(kDestinationNameIndex + row, ResetDestinationName(row)) && written;
    }
    emit namesChanged(kAllNames);
    return written ? NameWrite::Stored : NameWrite::NotStored;
}

NameWrite NameBook::renameOrReset(int nameIndex, const QString& text) {
    if (!IsNameIndex(nameIndex))
        return NameWrite::NoSuchName;
    // The index is checked first, so the reset text with a bad index resets nothing and gives
    // NoSuchName.
    return IsNameResetText(text) ? reset() : rename(nameIndex, text);
}

QString NameBook::notStoredText() const {
    return QStringLiteral("The name could not be saved: the settings file \"%1\" cannot be "
                          "written. The new name is shown until the application ends.")
        .arg(settings_.filePath());
}

} // namespace rove
