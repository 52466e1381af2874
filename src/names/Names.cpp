/*
 * Builds every text tied to a source or destination row and moves single names between the
 * settings store and a caller's caption. Settings keys use the 0-based row, while default, reset,
 * tooltip and caption texts count from 1.
 */
#include "names/Names.h"

#include "settings/SettingsStore.h"

namespace rove {

QString SourceNameKey(int row) {
    return QStringLiteral("Src ") + NumberText(row) + QStringLiteral(" Name");
}

QString DestinationNameKey(int row) {
    return QStringLiteral("Dest ") + NumberText(row) + QStringLiteral(" Name");
}

QString DefaultSourceName(int row) {
    return QStringLiteral("SRC ") + NumberText(row + 1);
}

QString DefaultDestinationName(int row) {
    return QStringLiteral("Destination ") + NumberText(row + 1);
}

QString ResetSourceName(int row) {
    return QStringLiteral("Src") + NumberText(row + 1);
}

QString ResetDestinationName(int row) {
    return QStringLiteral("Dest") + NumberText(row + 1);
}

QString TileTooltip(int row, const QString& name) {
    return QStringLiteral("[#") + QString::number(row + 1) + QStringLiteral("] ") + name;
}

// Example: index 64 is destination row 0, so its caption uses NumberText(1); index 63 is source
// row 63 and is shown as 64.
QString NameDialogCaption(int nameEditIndex) {
    if (nameEditIndex >= kDestinationNameIndex) {
        return QStringLiteral("Destination #") +
               NumberText(nameEditIndex - kDestinationNameIndex + 1) + QStringLiteral(" Name");
    }
    return QStringLiteral("Source #") + NumberText(nameEditIndex + 1) + QStringLiteral(" Name");
}

bool IsNameResetText(const QString& text) {
    // Only the typed text is lower-cased, and it is not trimmed, so a leading or trailing blank
    // makes it an ordinary name.
    return text.toLower() == QLatin1String(kNameResetText);
}

QString ReadSourceName(const SettingsStore& settings, int row) {
    return settings.read(QLatin1String(kNameSection), SourceNameKey(row), DefaultSourceName(row));
}

QString ReadDestinationName(const SettingsStore& settings, int row) {
    return settings.read(QLatin1String(kNameSection), DestinationNameKey(row),
                         DefaultDestinationName(row));
}

bool StoreName(SettingsStore& settings, const QString& key, const QString& text, QString& caption) {
    const bool written = settings.write(QLatin1String(kNameSection), key, text);
    // The text just written is also the read's default, so the caption falls back to it when the
    // key cannot be read back, whatever the write returned.
    caption = settings.read(QLatin1String(kNameSection), key, text);
    return written;
}

} // namespace rove
