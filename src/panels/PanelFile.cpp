/*
 * Converts the panel editor's 96-slot map to and from its one-line file form, and builds the texts
 * shown to the operator when that fails. Saving goes through PanelFileBytes and then
 * WriteWholeFile. Loading goes through ReadFileStart and then ParsePanelFile, which either fills
 * the whole map or reports why it could not. PanelFolder and RememberPanelFolder share one
 * settings key, so each file dialog starts where the last one ended.
 */
#include "panels/PanelFile.h"

#include "settings/SettingsStore.h"
#include "settings/WholeFile.h"

#include <QDir>
#include <QFileInfo>

namespace rove {

QByteArray PanelFileBytes(const PanelMap& map) {
    QByteArray bytes;
    bytes.reserve(kPanelFileLength);
    for (const std::uint8_t value : map)
        bytes.append(static_cast<char>((value & 63) + kPanelFileFirstByte));
    bytes.append('\r');
    bytes.append('\n');
    return bytes;
}

PanelFileContent ParsePanelFile(const QByteArray& bytes) {
    PanelFileContent content;
    if (bytes.size() < kPanelSlots) {
        content.status = PanelFileContent::Status::TooShort;
        return content;
    }
    for (int slot = 0; slot < kPanelSlots; ++slot) {
        const int byte = static_cast<std::uint8_t>(bytes[slot]);
        if (byte < kPanelFileFirstByte || byte > kPanelFileLastByte) {
            // the map only ever holds 0..63: the whole file is refused
            content.status = PanelFileContent::Status::BadValue;
            content.badSlot = slot;
            content.badByte = byte;
            // The map is reset to zeros, so a caller never sees the slots parsed before the bad
            // one.
            content.map = PanelMap{};
            return content;
        }
        content.map[static_cast<std::size_t>(slot)] =
            static_cast<std::uint8_t>(byte - kPanelFileFirstByte);
    }
    content.status = PanelFileContent::Status::Loaded;
    return content;
}

PanelFileContent ReadPanelFile(const QString& path) {
    // Only the 96 map bytes are asked for; the line end is never needed to load a map.
    const FileStart start = ReadFileStart(path, kPanelSlots);
    if (!start.ok()) {
        PanelFileContent failed;
        failed.status = PanelFileContent::Status::OpenFailed;
        failed.error = start.error;
        return failed;
    }
    return ParsePanelFile(start.bytes);
}

bool WritePanelFile(const QString& path, const PanelMap& map, QString& error) {
    QString failure;
    if (WriteWholeFile(path, PanelFileBytes(map), &failure))
        return true;
    error = PanelFileErrorText(path, failure);
    return false;
}

QString BadPanelFileText(const QString& path, int slot, int byte) {
    return QStringLiteral("%1\nis not a control panel file: slot %2 holds the byte %3, outside "
                          "%4 to %5. The map was not changed.")
        .arg(QDir::toNativeSeparators(path))
        .arg(slot)
        .arg(byte)
        .arg(kPanelFileFirstByte)
        .arg(kPanelFileLastByte);
}

QString PanelFileErrorText(const QString& path, const QString& error) {
    return QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), error);
}

QString WithPanelFileSuffix(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // Any dotted name, such as "a.b.txt" or ".hidden", is kept as it is; only a bare name like
    // "panel" becomes "panel.cpf".
    if (name.isEmpty() || name.contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + QLatin1String(kPanelFileSuffix);
}

QString PanelFolder(const SettingsStore* settings) {
    QString folder;
    if (settings)
        folder = settings->read(QLatin1String(kPanelFolderSection), QLatin1String(kPanelFolderKey));
    // A kept folder that no longer exists falls back to the working directory.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QDir::currentPath();
    return folder;
}

void RememberPanelFolder(SettingsStore* settings, const QString& path) {
    if (!settings || path.isEmpty())
        return;
    const QString folder = QFileInfo(path).absolutePath();
    // The store is written only when the folder differs from the kept one.
    if (folder !=
        settings->read(QLatin1String(kPanelFolderSection), QLatin1String(kPanelFolderKey)))
        settings->write(QLatin1String(kPanelFolderSection), QLatin1String(kPanelFolderKey), folder);
}

} // namespace rove
