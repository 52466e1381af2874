#pragma once
// What the panel editor needs from around it, as plain hooks, so that the main window supplies
// them and tests fake them: the link indicator, the main window's enable state, the help
// window, message boxes and file dialogs. Missing hooks fall back to sensible defaults: no
// connection, no help, and the platform's message box and file dialog.

#include <QString>
#include <functional>

class QWidget;

namespace rove {

class SettingsStore;

// One file dialog as a panel file command shows it.
struct PanelFileDialog {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString title;    // "Open Control Panel File" or "Save Control Panel File"
    QString filter;   // "Control Panel Files (*.cpf)"
    QString folder;   // the folder the dialog starts in
    QString fileName; // the name it proposes: empty to open, "Untitled.cpf" to save
};

struct PanelEditorHooks {
    // Whether the link indicator "Connected" is shown (RouterLink::connectedShown).
    std::function<bool()> connectedShown;
    // Disables the main window while the editor is open and enables it again at closing.
    std::function<void(bool)> setMainEnabled;
    // F1: the user manual window, beside the editor.
    std::function<void()> showHelp;
    // A message box with the application's title and an exclamation icon.
    std::function<void(const QString& text)> showMessage;
    // A file dialog: the chosen path, or an empty text when the operator cancelled.
    std::function<QString(const PanelFileDialog&)> fileDialog;
    // Where the folder last used for panel files is kept; none keeps nothing.
    SettingsStore* settings = nullptr;
    // The main window: the editor opens near it and stays above it. Never the editor's parent,
    // since disabling the main window would disable the editor with it.
    QWidget* mainWindow = nullptr;
};

// The platform's warning box, titled with the application's title; owner only places it.
void ShowPanelMessage(QWidget* owner, const QString& text);
// The platform's file dialog; owner only places it.
QString RunPanelFileDialog(QWidget* owner, const PanelFileDialog& dialog);

} // namespace rove
