#pragma once
// What the routing file commands ask of the window system: a file dialog, the warning box and
// the busy pointer. QtRoutingFilePrompts is the application's; tests script their own.

#include <QString>

class QWidget;

namespace rove {

struct FileDialogRequest {
    QString title;
    QString filter;   // Qt form: "Routing Switcher Files (*.sav)"
    QString folder;   // where the dialog starts
    QString fileName; // the initial file name, may be empty
    bool save = false;
};

class RoutingFilePrompts {
public:
    virtual ~RoutingFilePrompts() = default;
    // The chosen path, or empty text when the operator cancelled.
    virtual QString askFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    // A warning box under the application title with an exclamation icon; waits for the operator.
    virtual void warn(QWidget* parent, const QString& text) = 0;
    // Shows the busy pointer, or the normal pointer again.
    virtual void setBusy(bool busy) = 0;
};

class QtRoutingFilePrompts final : public RoutingFilePrompts {
public:
    // A QFileDialog ("OpenLog") that appends ".sav" to a name typed without an extension and,
    // for saving, asks before replacing a file. It returns names of missing files too.
    QString askFileName(QWidget* parent, const FileDialogRequest& request) override;
    void warn(QWidget* parent, const QString& text) override;
    void setBusy(bool busy) override;
};

} // namespace rove
