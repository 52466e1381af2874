// The names of the main window: a name is its tile's caption. The naming dialog, what its OK
// stores, the reset text, and the tooltips built from the names.

#include "matrix/BlockingWindows.h"
#include "matrix/FormMainWindow.h"
#include "matrix/MatrixTile.h"
#include "matrix/MessageSink.h"
#include "matrix/ToolTips.h"
#include "names/Names.h"
#include "names/ui/NameDialog.h"
#include "settings/SettingsStore.h"

#include <QToolButton>

#include <utility>

namespace rove {

QString FormMainWindow::sourceName(int row) const {
    if (row < 0 || row > kLastRow)
        return {};
    return sourceTiles_[static_cast<std::size_t>(row)]->text();
}

QString FormMainWindow::destinationName(int row) const {
    if (row < 0 || row > kLastRow)
        return {};
    return destinationTiles_[static_cast<std::size_t>(row)]->text();
}

void FormMainWindow::RefreshNameTooltips() {
    for (int d = 0; d < 64; ++d) {
        const auto i = static_cast<std::size_t>(d);
        const QString destination = destinationTiles_[i]->text();
        // names are text: a tooltip that would read as markup shows it literally
        SetPlainToolTip(destinationTiles_[i], TileTooltip(d, destination));
        SetPlainToolTip(sourceTiles_[i], TileTooltip(d, sourceTiles_[i]->text()));
        SetPlainToolTip(lockButtons_[i], QStringLiteral("Lock ") + destination);
        SetPlainToolTip(lockRedButtons_[i], QStringLiteral("UnLock ") + destination);
    }
    ++labelVersion_; // the marker tooltips take the new names at the next frame
}

NameDialog* FormMainWindow::nameDialog() const {
    return nameDialog_.data();
}

void FormMainWindow::OpenNameDialog(int nameEditIndex) {
    if (nameEditIndex < 0 || nameEditIndex >= 2 * kDestinationNameIndex || exited_)
        return;
    if (!blocking_->isFree()) { // one window at a time: the open one stays in front
        blocking_->raiseCurrent();
        return;
    }
    const QString current = nameEditIndex >= kDestinationNameIndex
                                ? destinationName(nameEditIndex - kDestinationNameIndex)
                                : sourceName(nameEditIndex);
    auto* dialog = new NameDialog(nameEditIndex, current, this);
    nameDialog_ = dialog;
    connect(dialog, &NameDialog::nameAccepted, this, &FormMainWindow::acceptName);
    connect(dialog, &NameDialog::helpRequested, this, &FormMainWindow::helpRequested);
    connect(dialog, &QDialog::finished, this, &FormMainWindow::nameDialogFinished);
    blocking_->hold(dialog); // the main window takes no input until the dialog closes
    dialog->show();
}

void FormMainWindow::acceptName(int nameEditIndex, const QString& text) {
    bool written = true;
    QString caption;
    if (IsNameResetText(text)) {
        for (int i = 0; i < 64; ++i) {
            const auto r = static_cast<std::size_t>(i);
            written =
                StoreName(settings_, SourceNameKey(i), ResetSourceName(i), caption) && written;
            sourceTiles_[r]->setName(caption);
            written =
                StoreName(settings_, DestinationNameKey(i), ResetDestinationName(i), caption) &&
                written;
            destinationTiles_[r]->setName(caption);
        }
    } else if (nameEditIndex >= kDestinationNameIndex) {
        const int d = nameEditIndex - kDestinationNameIndex;
        written = StoreName(settings_, DestinationNameKey(d), text, caption);
        destinationTiles_[static_cast<std::size_t>(d)]->setName(caption);
    } else {
        written = StoreName(settings_, SourceNameKey(nameEditIndex), text, caption);
        sourceTiles_[static_cast<std::size_t>(nameEditIndex)]->setName(caption);
    }
    RefreshNameTooltips();
    emit namesChanged();
    if (!written) {
        nameWriteWarning_ =
            QStringLiteral("The name could not be saved: the settings file \"%1\" cannot be "
                           "written. The new name is shown until the application ends.")
                .arg(settings_.filePath());
    }
}

void FormMainWindow::nameDialogFinished() {
    blocking_->release(nameDialog_);
    nameDialog_ = nullptr; // closed: the next double-click opens a new one
    if (!nameWriteWarning_.isEmpty()) {
        const QString text = std::exchange(nameWriteWarning_, QString());
        messages_.warning(this, text);
    }
}

} // namespace rove
