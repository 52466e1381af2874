#pragma once
// The commands of the main window that lead to the other windows: the "&File" menu and the
// toolbar's file keys (routing files), "Properties...", its toolbar key and control-P (the
// properties dialog), "CP_define" (the control panel editor), F1 and the link label (the user
// manual and web page windows). It owns what those windows need for the whole run and keeps each
// non-modal window once. It lives as long as the main window and goes before it.

#include "names/ui/RoutingFilePrompts.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace rove {

class AuxWindows;
class PanelEditorWindow;
class FormMainWindow;
class RoutingFileCommands;
struct PanelState;

class WindowCommands final : public QObject {
    Q_OBJECT
public:
    WindowCommands(FormMainWindow& window, PanelState& panel,
                   RoutingFilePrompts* prompts = nullptr);
    ~WindowCommands() override;

    void openRoutingFile();
    void saveRoutingFileAs();
    // The properties dialog, modal over the main window.
    void showProperties();
    // The control panel editor, non-modal, once.
    void showPanelEditor();
    void showManual();
    void showWebSite();

    AuxWindows& auxWindows() { return *aux_; }
    PanelEditorWindow* panelEditor() const;

private:
    void connectAction(const char* objectName, void (WindowCommands::*command)());

    FormMainWindow& window_;
    PanelState& panel_;
    std::unique_ptr<QtRoutingFilePrompts> ownPrompts_;
    std::unique_ptr<RoutingFileCommands> files_;
    std::unique_ptr<AuxWindows> aux_;
    QPointer<PanelEditorWindow> panelEditor_;
};

} // namespace rove
