// The selector list of the panel editor: a click on a slot button offers the 64 source or the
// 64 destination names over it; Enter, or a choice in the list's popup (opened by a click on
// its arrow, F4 or Alt+Down), takes the chosen entry; Escape or losing the focus leaves the
// slot as it was.

#include "panels/ui/PanelEditorWindow.h"

#include "panels/ui/SelectorList.h"
#include "panels/ui/WrapButton.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>

namespace rove {

namespace {

constexpr int kSelectorBelowButtonTop = 50;

} // namespace

void PanelEditorWindow::ShowSelector() {
    const int slot = panel_.PanelEditIndex;
    if (slot < 0 || slot >= kPanelSlots)
        return;
    const auto s = static_cast<std::size_t>(slot);

    sdsel_combo->setEnabled(true);
    sdsel_combo->show();
    sdsel_combo->raise();
    sdsel_combo->clear();

    selectorRole_ = RoleOfSlot(selectedType(), slot);
    const bool destinations = selectorRole_ == SlotRole::Destination;
    QStringList entries;
    entries.reserve(64);
    for (int row = 0; row <= kLastRow; ++row)
        entries.append(destinations ? names_.destinationName(row) : names_.sourceName(row));
    sdsel_combo->addItems(entries);

    const TwipsRect button = slotRects_[s];
    place(sdsel_combo, {SelectorLeft(button, destinations, windowTwips_.width),
                        button.top + kSelectorBelowButtonTop, kSelectorWidth, kSelectorHeight});

    sdsel_combo->setCurrentIndex(panel_.PanelData[s] & 63);
    sdsel_combo->setFocus(Qt::OtherFocusReason);
}

void PanelEditorWindow::selectorEnter() {
    const int slot = panel_.PanelEditIndex;
    const int chosen = sdsel_combo->currentIndex();
    if (slot >= 0 && slot < kPanelSlots && chosen >= 0 && chosen <= kLastRow) {
        panel_.PanelData[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(chosen);
        setCaption(slot);
    }
    hideSelector();
}

void PanelEditorWindow::hideSelector() {
    if (sdsel_combo->popupOpen())
        sdsel_combo->hidePopup();
    sdsel_combo->hide();
    sdsel_combo->setEnabled(false);
}

bool PanelEditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != sdsel_combo || !sdsel_combo->isVisibleTo(this))
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            selectorEnter();
            return true;
        }
        if (key == Qt::Key_Escape) {
            hideSelector();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // the list's own popup takes the focus while it is open: that is still editing
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (!sdsel_combo->popupOpen() && reason != Qt::PopupFocusReason)
            hideSelector();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace rove
