#include "matrix/WindowCommands.h"

#include "link/RouterLink.h"
#include "log/ui/EventLogWindow.h"
#include "matrix/AuxWindows.h"
#include "matrix/BlockingWindows.h"
#include "matrix/FormMainWindow.h"
#include "names/NameBook.h"
#include "names/ui/RoutingFileCommands.h"
#include "panels/ui/PanelEditorHooks.h"
#include "panels/ui/PanelEditorWindow.h"
#include "settings/WebSite.h"
#include "settings/ui/PropertiesDialog.h"

#include <QAction>
#include <QDialog>
#include <QToolBar>

namespace rove {

WindowCommands::WindowCommands(FormMainWindow& window, PanelState& panel,
                               RoutingFilePrompts* prompts)
    : window_(window), panel_(panel), aux_(std::make_unique<AuxWindows>()) {
    if (!prompts) {
        ownPrompts_ = std::make_unique<QtRoutingFilePrompts>();
        prompts = ownPrompts_.get();
    }
    // the commands apply what the operator approved in the preview (Load_delay's tick); the
    // preview and the event log name sources and destinations as the name book has them
    files_ = std::make_unique<RoutingFileCommands>(window.link(), window.settings(), *prompts,
                                                   &window, &window.names());
    files_->holdWindow = [&blocking = window.blockingWindows()](QDialog* preview) {
        blocking.hold(preview);
        connect(preview, &QDialog::finished, &blocking, [&blocking, preview] {
            blocking.release(preview); // the main window is free once the preview has closed
        });
    };

    connectAction("mnuOpenFile", &WindowCommands::openRoutingFile);
    connectAction("OpenFile", &WindowCommands::openRoutingFile);
    connectAction("mnuSaveFileAs", &WindowCommands::saveRoutingFileAs);
    connectAction("SaveFileAs", &WindowCommands::saveRoutingFileAs);
    connectAction("Properties", &WindowCommands::showProperties);
    connectAction("CP_define", &WindowCommands::showPanelEditor);
    AddEventLogMenuEntry(window);
    // "LockPanel" has no action.

    // "Properties..." and control and P (its shortcut)
    connect(&window, &FormMainWindow::propertiesRequested, this, &WindowCommands::showProperties);
    connect(&window, &FormMainWindow::helpRequested, this, &WindowCommands::showManual);
    connect(&window, &FormMainWindow::webSiteRequested, this, &WindowCommands::showWebSite);
    connect(&window, &FormMainWindow::panelEditorRefreshDue, this, [this] {
        if (panelEditor_)
            panelEditor_->do_writeCP();
    });
    // the exit routine has closed every other window; the manual and web windows go for good
    connect(&window, &FormMainWindow::exited, this, [this] { aux_.reset(); });
}

WindowCommands::~WindowCommands() {
    // the editor works on the link's state: it goes before the state does
    delete panelEditor_.data();
}

PanelEditorWindow* WindowCommands::panelEditor() const {
    return panelEditor_;
}

void WindowCommands::connectAction(const char* objectName, void (WindowCommands::*command)()) {
    auto* action = window_.findChild<QAction*>(QLatin1String(objectName));
    Q_ASSERT(action);
    if (action)
        connect(action, &QAction::triggered, this, command);
}

void WindowCommands::openRoutingFile() {
    files_->OpenFile();
}

void WindowCommands::saveRoutingFileAs() {
    files_->SaveFileAs();
}

void WindowCommands::showProperties() {
    BlockingWindows& blocking = window_.blockingWindows();
    if (!blocking.isFree()) { // one window at a time over the main window
        blocking.raiseCurrent();
        return;
    }
    PropertiesHooks hooks;
    // the window works out the layer-3 markers' visibility at every frame
    hooks.setLayer3MarkersVisible = [](bool) {};
    hooks.applyRouterMode = [this] { window_.ApplyRouterMode(); };
    hooks.showHelp = [this] { showManual(); };
    PropertiesDialog dialog(window_.link(), window_.settings(), std::move(hooks), &window_);
    dialog.exec();
}

void WindowCommands::showPanelEditor() {
    BlockingWindows& blocking = window_.blockingWindows();
    if (!panelEditor_) {
        if (!blocking.isFree()) { // one window at a time over the main window
            blocking.raiseCurrent();
            return;
        }
        PanelEditorHooks hooks;
        hooks.connectedShown = [this] { return window_.link().connectedShown(); };
        // the editor holds the main window from its creation (below) until it closes
        hooks.setMainEnabled = [this, &blocking](bool enabled) {
            if (enabled)
                blocking.release(panelEditor_);
        };
        hooks.showHelp = [this] { showManual(); };
        hooks.settings = &window_.settings();
        hooks.mainWindow = &window_;
        panelEditor_ =
            new PanelEditorWindow(panel_, window_.link().state(), window_.names(), hooks);
        blocking.hold(panelEditor_);
    }
    panelEditor_->show();
    panelEditor_->raise();
    panelEditor_->activateWindow();
}

void WindowCommands::showManual() {
    if (aux_)
        aux_->showManual();
}

void WindowCommands::showWebSite() {
    if (!aux_)
        return;
    const auto* toolbar = window_.findChild<QToolBar*>(QStringLiteral("tbrToolBar"));
    aux_->showWebSite(window_.frameGeometry(), toolbar ? toolbar->height() : 0,
                      WebSiteAddress(window_.settings()));
}

} // namespace rove
