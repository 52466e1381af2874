#include "panels/ui/PanelEditorHooks.h"

#include "log/Events.h"
#include "panels/PanelFile.h"
#include "settings/SettingsStore.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QWindow>

namespace rove {

namespace {

// Stacks a parentless dialog above its owner. A QWidget parent would do that too, but a
// disabled parent (the editor during a file command) would disable the dialog with it.
void StackAbove(QWidget* dialog, QWidget* owner) {
    if (!owner || !owner->windowHandle())
        return;
    dialog->winId();
    if (QWindow* window = dialog->windowHandle())
        window->setTransientParent(owner->windowHandle());
}

} // namespace

void ShowPanelMessage(QWidget* owner, const QString& text) {
    events::ErrorShown(text);
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kApplicationTitle), text,
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText); // a path or a name is shown as typed, never as markup
    StackAbove(&box, owner);
    box.exec();
}

QString RunPanelFileDialog(QWidget* owner, const PanelFileDialog& request) {
    QFileDialog dialog(nullptr, request.title, request.folder, request.filter);
    dialog.setObjectName(QStringLiteral("OpenLog"));
    const bool save = request.kind == PanelFileDialog::Kind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // the load command itself reports a missing file (" not found!") and asks again
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QLatin1String(kPanelFileSuffix));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    StackAbove(&dialog, owner);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

} // namespace rove
