// The names in the main window: the tiles' captions and the tooltips built from the names show
// the name book, and follow its changes; the naming dialog, and what its OK asks of the book.

#include "matrix/BlockingWindows.h"
#include "matrix/FormMainWindow.h"
#include "matrix/MatrixTile.h"
#include "matrix/MessageSink.h"
#include "matrix/ToolTips.h"
#include "names/NameBook.h"
#include "names/Names.h"
#include "names/ui/NameDialog.h"

#include <QToolButton>

#include <utility>

namespace rove {

QString FormMainWindow::sourceName(int row) const {
    return names_.sourceName(row);
}

QString FormMainWindow::destinationName(int row) const {
    return names_.destinationName(row);
}

void FormMainWindow::showNameTooltips(int row) {
    const auto i = static_cast<std::size_t>(row);
    const QString destination = names_.destinationName(row);
    // names are text: a tooltip that would read as markup shows it literally
    SetPlainToolTip(destinationTiles_[i], TileTooltip(row, destination));
    SetPlainToolTip(sourceTiles_[i], TileTooltip(row, names_.sourceName(row)));
    SetPlainToolTip(lockButtons_[i], QStringLiteral("Lock ") + destination);
    SetPlainToolTip(lockRedButtons_[i], QStringLiteral("UnLock ") + destination);
}

void FormMainWindow::RefreshNameTooltips() {
    for (int row = 0; row < 64; ++row)
        showNameTooltips(row);
    ++labelVersion_; // the marker tooltips take the new names at the next frame
}

void FormMainWindow::showNames(int nameIndex) {
    if (nameIndex == NameBook::kAllNames) {
        for (int row = 0; row < 64; ++row) {
            const auto r = static_cast<std::size_t>(row);
            sourceTiles_[r]->setName(names_.sourceName(row));
            destinationTiles_[r]->setName(names_.destinationName(row));
        }
        RefreshNameTooltips();
    } else if (nameIndex >= 0 && nameIndex < 2 * kDestinationNameIndex) {
        const int row = nameIndex % kDestinationNameIndex;
        MatrixTile* tile = nameIndex >= kDestinationNameIndex
                               ? destinationTiles_[static_cast<std::size_t>(row)]
                               : sourceTiles_[static_cast<std::size_t>(row)];
        tile->setName(names_.name(nameIndex));
        showNameTooltips(row);
        ++labelVersion_; // the marker tooltips take the new name at the next frame
    }
    emit namesChanged();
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
    auto* dialog = new NameDialog(nameEditIndex, names_.name(nameEditIndex), this);
    nameDialog_ = dialog;
    connect(dialog, &NameDialog::nameAccepted, this, &FormMainWindow::acceptName);
    connect(dialog, &NameDialog::helpRequested, this, &FormMainWindow::helpRequested);
    connect(dialog, &QDialog::finished, this, &FormMainWindow::nameDialogFinished);
    blocking_->hold(dialog); // the main window takes no input until the dialog closes
    dialog->show();
}

void FormMainWindow::acceptName(int nameEditIndex, const QString& text) {
    // the book stores the name (or resets them all) and tells this window, which shows it
    if (names_.renameOrReset(nameEditIndex, text) == NameWrite::NotStored)
        nameWriteWarning_ = names_.notStoredText();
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
