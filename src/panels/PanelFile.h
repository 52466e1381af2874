#pragma once
// Control panel files ("*.cpf"): the editor's map as one line of 98 bytes, one byte per slot
// (value + 97, so 0..63 are the bytes 97..160) followed by a carriage return and a line feed.
// Neither the panel type nor the address is stored.

#include "panels/PanelModel.h"

#include <QByteArray>
#include <QString>

namespace rove {

class SettingsStore;

inline constexpr int kPanelFileLength = kPanelSlots + 2;
inline constexpr int kPanelFileFirstByte = 97; // slot value 0
inline constexpr int kPanelFileLastByte = 160; // slot value 63

// The file type the dialogs offer, and the extension given to a name typed without one.
inline constexpr const char* kPanelFileFilter = "Control Panel Files (*.cpf)";
inline constexpr const char* kPanelFileSuffix = "cpf";

// Where the folder last used for panel files is kept.
inline constexpr const char* kPanelFolderSection = "Properties";
inline constexpr const char* kPanelFolderKey = "Panel Folder";

// The 98 bytes of a file holding this map.
QByteArray PanelFileBytes(const PanelMap& map);

struct PanelFileContent {
    enum class Status {
        Loaded,    // map holds the 96 slots
        TooShort,  // fewer than 96 bytes: nothing to take
        BadValue,  // a byte outside 97..160: the file is refused
        OpenFailed // the file could not be opened or read
    };
    Status status = Status::TooShort;
    PanelMap map{};
    int badSlot = -1; // the first slot whose byte is outside 97..160
    int badByte = 0;  // ... and that byte
    QString error;    // the platform's text when the file could not be opened or read
};

// Takes the first 96 bytes; whatever follows them (normally the line end) is not looked at.
PanelFileContent ParsePanelFile(const QByteArray& bytes);

// Reads the first 96 bytes of the file at path. Only a regular file is read: a folder, a named
// pipe or a device gives OpenFailed with a text that says what it is, and nothing waits for a
// pipe's writer. An empty or truncated file gives TooShort.
PanelFileContent ReadPanelFile(const QString& path);

// Writes the 98 bytes, creating the file or replacing its content, whole or not at all. On
// failure returns false, a file that was there is untouched, and error holds a text for the
// operator that names the file and gives the system's reason.
bool WritePanelFile(const QString& path, const PanelMap& map, QString& error);

// The text shown when a file is refused for a byte outside 97..160.
QString BadPanelFileText(const QString& path, int slot, int byte);
// The text shown when the file could not be opened, read or written.
QString PanelFileErrorText(const QString& path, const QString& error);

// The path with ".cpf" appended when its file name has no extension.
QString WithPanelFileSuffix(const QString& path);

// The folder last used for panel files, or the working directory when none was kept.
QString PanelFolder(const SettingsStore* settings);
// Keeps the folder of path as the one last used for panel files.
void RememberPanelFolder(SettingsStore* settings, const QString& path);

} // namespace rove
