#pragma once
// The commands of the "&File" menu that reach routing files: "Sav&e File As" saves what the
// router reports; "&Open File" reads a file and leaves it to Load_delay, which applies it
// 500 ms later (the application sets RouterLink::onApplyLoadedRouting to ApplyLoadedRouting).
//
// Both dialogs start in the folder last used for routing files, kept in the setting
// "Routing File Folder" of section "Properties", or else in the user's documents folder; a
// name typed without an extension gets ".sav".

#include <QString>

class QWidget;

namespace rove {

class RouterLink;
class RoutingFilePrompts;
class SettingsStore;

inline constexpr const char* kRoutingFolderSection = "Properties";
inline constexpr const char* kRoutingFolderKey = "Routing File Folder";
inline constexpr const char* kRoutingFileFilter = "Routing Switcher Files (*.sav)";
inline constexpr const char* kSaveRoutingTitle = "Save Routing Switcher file as";
inline constexpr const char* kOpenRoutingTitle = "Open Routing Switcher File";

class RoutingFileCommands {
public:
    RoutingFileCommands(RouterLink& link, SettingsStore& settings, RoutingFilePrompts& prompts,
                        QWidget* parent = nullptr);

    // "Sav&e File As": asks for a name, saves the reported state there, then asks for the
    // serial port to be open (also when the operator cancelled).
    void SaveFileAs();
    // "&Open File": asks for a file until it exists or the operator cancels, reads and checks
    // it, and holds it for Load_delay. A file that cannot be read or is no routing file is
    // reported and changes nothing.
    void OpenFile();

    // The save dialog with the given initial name; the chosen path, or empty text on cancel.
    QString AskRoutingFileName(const QString& defaultName);
    // Writes the routing file under the busy pointer; a failure is shown in a warning box.
    bool SaveRoutingFile(const QString& path);

    // The folder the dialogs start in.
    QString startFolder() const;
    // The path last chosen in the open dialog.
    const QString& filename() const { return filename_; }

private:
    void rememberFolder(const QString& path);

    RouterLink& link_;
    SettingsStore& settings_;
    RoutingFilePrompts& prompts_;
    QWidget* parent_;
    QString filename_;
};

} // namespace rove
