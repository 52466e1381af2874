#pragma once
// The commands of the "&File" menu that reach routing files: "Sav&e File As" saves what the
// router reports; "&Open File" reads a file and shows what it would change (RoutingFilePreview).
// Nothing reaches the router before the operator chooses "Apply"; then the changes wait for
// Load_delay, which turns them into pending requests 500 ms later (the commands take over
// RouterLink::onApplyLoadedRouting). Once the router had kApplyGiveUpMs to carry them out, what
// it does not report is given up and named, with the locked destinations that were skipped, in
// a warning box and in the event log.
//
// Both dialogs start in the folder last used for routing files, kept in the setting
// "Routing File Folder" of section "Properties", or else in the user's documents folder; a
// name typed without an extension gets ".sav".

#include "names/RoutingFileChanges.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace rove {

class NameProvider;
class RouterLink;
class RoutingFilePreview;
class RoutingFilePrompts;
class SettingsStore;

inline constexpr const char* kRoutingFolderSection = "Properties";
inline constexpr const char* kRoutingFolderKey = "Routing File Folder";
inline constexpr const char* kRoutingFileFilter = "Routing Switcher Files (*.sav)";
inline constexpr const char* kSaveRoutingTitle = "Save Routing Switcher file as";
inline constexpr const char* kOpenRoutingTitle = "Open Routing Switcher File";
// How long the router has to report an applied change before it is given up.
inline constexpr int kApplyGiveUpMs = 5000;

class RoutingFileCommands {
public:
    // names: where the preview takes the names from (the default names when none is given).
    RoutingFileCommands(RouterLink& link, SettingsStore& settings, RoutingFilePrompts& prompts,
                        QWidget* parent = nullptr, const NameProvider* names = nullptr);
    ~RoutingFileCommands();
    RoutingFileCommands(const RoutingFileCommands&) = delete;
    RoutingFileCommands& operator=(const RoutingFileCommands&) = delete;

    // How the preview joins the windows that disable the main window until it has closed
    // (BlockingWindows); without it the preview is simply shown.
    std::function<void(QDialog*)> holdWindow;

    // "Sav&e File As": asks for a name, saves the reported state there, then asks for the
    // serial port to be open (also when the operator cancelled).
    void SaveFileAs();
    // "&Open File": asks for a file until it exists or the operator cancels, reads and checks
    // it, and shows the preview of its changes. A file that cannot be read or is no routing file
    // is reported and changes nothing.
    void OpenFile();
    // The preview while it is open, otherwise null.
    RoutingFilePreview* preview() const;
    // The Load_delay tick after "Apply": the approved changes become pending requests, and the
    // give-up countdown starts.
    void applyApproved();
    // The end of the give-up countdown (also run by its timer): what the router does not report
    // is given up, and everything not applied is named.
    void finishApply();
    bool applyWatched() const { return giveUp_.isActive(); }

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
    void showPreview(const QString& path, const QByteArray& routing);
    void approve(const QString& path, const QByteArray& routing, const RoutingFileChanges& changes);

    RouterLink& link_;
    SettingsStore& settings_;
    RoutingFilePrompts& prompts_;
    QWidget* parent_;
    const NameProvider& names_;
    QString filename_;
    QPointer<RoutingFilePreview> preview_;
    // The changes the operator applied, from the preview until the give-up.
    struct Approved {
        QString path;
        RoutingFileChanges changes;
        QList<int> lockedAtApply; // destinations locked by the time of the apply
    };
    std::optional<Approved> approved_;
    QTimer giveUp_;
};

} // namespace rove
