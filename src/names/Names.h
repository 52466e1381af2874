#pragma once
// The names of the 64 sources and 64 destinations: their settings keys, the names used when none
// is stored, the names the reset text writes, the tile tooltips and the naming dialog's caption.
// Rows are 0..63; the operator reads them as 1..64.

#include <QString>

namespace rove {

class SettingsStore;

// The section that holds the names.
inline constexpr const char* kNameSection = "Properties";
// Typed into the naming dialog (in any letter case), this text resets all 128 names.
inline constexpr const char* kNameResetText = "licbi_igt_esbue";

// "Src  0 Name" .. "Src  63 Name", "Dest  0 Name" .. "Dest  63 Name".
QString SourceNameKey(int row);
QString DestinationNameKey(int row);
// Shown when no name is stored: "SRC  1", "Destination  1".
QString DefaultSourceName(int row);
QString DefaultDestinationName(int row);
// Written by the reset: "Src 1", "Dest 1".
QString ResetSourceName(int row);
QString ResetDestinationName(int row);
// "[#1] " followed by the name.
QString TileTooltip(int row, const QString& name);

// The naming dialog edits row 0..63 (a source) or 64..127 (destination row - 64).
inline constexpr int kDestinationNameIndex = 64;
// "Source # 1 Name", "Destination # 1 Name".
QString NameDialogCaption(int nameEditIndex);
// True for the reset text in any letter case; blanks or other characters make it a name.
bool IsNameResetText(const QString& text);

// The stored names, with the defaults where none is stored.
QString ReadSourceName(const SettingsStore& settings, int row);
QString ReadDestinationName(const SettingsStore& settings, int row);

// Stores a name under its key and gives the caption the tile then shows: the value read back,
// with the text itself when nothing can be read. Returns false when the store could not write
// the file; the caption is still the text, for the rest of the run.
bool StoreName(SettingsStore& settings, const QString& key, const QString& text, QString& caption);

} // namespace rove
