/*
 * Implements the routing file prompts with Qt: a QFileDialog for the path, the shared warning box,
 * and the application-wide override cursor for the busy state.
 */
#include "names/ui/RoutingFilePrompts.h"

#include "settings/ui/WarningBox.h"

#include <QApplication>
#include <QFileDialog>

namespace rove {

QString QtRoutingFilePrompts::askFileName(QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    dialog.setObjectName(QStringLiteral("OpenLog"));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // the open command itself reports a missing file (" not found!") and asks again
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("sav"));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog with no selected file gives empty text, the same as a cancel.
    return chosen.isEmpty() ? QString() : chosen.first();
}

void QtRoutingFilePrompts::warn(QWidget* parent, const QString& text) {
    ShowWarning(parent, text);
}

// Each setBusy(true) pushes a cursor onto the application's override stack and needs its own
// setBusy(false) to pop it again.
void QtRoutingFilePrompts::setBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace rove
