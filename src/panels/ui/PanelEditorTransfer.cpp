// The panel editor's side of the transfer over the router link: the address choice, reading
// the reported map, starting and cancelling a write, and the refresh of the transfer controls
// after each panel step.

#include "panels/ui/PanelEditorWindow.h"

#include "log/Events.h"
#include "panels/ui/SelectorList.h"
#include "panels/ui/WrapButton.h"

#include <QComboBox>

namespace rove {

void PanelEditorWindow::do_writeCP() {
    const bool shown = connectedShown();
    const bool present = panel_.present();
    const bool writing = panel_.PanelWriteActive;
    // a running write can always be cancelled, also when its panel is no longer reported
    WRITECP->setVisible(writing || (present && shown && !panel_.PanelMatches));
    WRITECP->setEnabled(shown || writing);

    // the type list follows the panel while it cannot be chosen by hand
    if (reportsChosenPanel() && !cp_type->isEnabledTo(this)) {
        const int reported = ReportedPanelType(link_.StatusFrame);
        if (cp_type->currentIndex() != reported) {
            if (reported >= 0 && reported < kPanelTypes)
                cp_type->setCurrentIndex(reported);
            LayoutPanel();
        }
    }

    if (panel_.PanelWriteActive) {
        WRITECP->setBackground(kCancelWriteColour);
        WRITECP->setText(QLatin1String(kCancelWriteCaption));
        Save_file->setEnabled(true); // the map being written can still be kept in a file
        Load_file->setEnabled(false);
        if (present && READCP->isEnabledTo(this))
            LayoutPanel();
        READCP->setEnabled(false);
        CPAddress->setEnabled(false);
        cp_type->setEnabled(false);
    } else {
        WRITECP->setBackground(kWriteColour);
        WRITECP->setText(QLatin1String(kWriteCaption));
        Save_file->setEnabled(true);
        Load_file->setEnabled(true);
        if (present && !READCP->isEnabledTo(this))
            LayoutPanel();
        READCP->setEnabled(present);
        CPAddress->setEnabled(true);
        cp_type->setEnabled(!READCP->isEnabledTo(this));
    }
}

bool PanelEditorWindow::reportsChosenPanel() const {
    // a frame that reports another panel, or none, says nothing about the chosen one's type
    // (the panel step took the reported address from the latest frame)
    return !link_.StatusFrame.isEmpty() && panel_.PanelReportedAddress == panel_.PanelAddress;
}

void PanelEditorWindow::WRITECP_Click() {
    if (!panel_.PanelWriteActive) {
        panel_.PanelWriteActive = true; // the next command frames carry the write flag
        events::PanelWriteStarted(panel_.PanelAddress);
    } else {
        // cancelled: the panel has to be seen present for five frames again
        panel_.PanelWriteActive = false;
        panel_.PanelPresentCount = 0;
        panel_.PanelReadValid = false;
        events::PanelWriteCancelled(panel_.PanelAddress);
    }
    do_writeCP();
}

void PanelEditorWindow::READCP_Click() {
    // only a map that a comparison took from the present panel is read
    if (panel_.PanelWriteActive || !panel_.readable())
        return;
    for (int slot = 0; slot < kPanelSlots; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        panel_.PanelData[s] = static_cast<std::uint8_t>(panel_.PanelReadData[s] & 63);
        setCaption(slot);
    }
    events::PanelRead(panel_.PanelAddress);
}

void PanelEditorWindow::CPAddress_Click(int index) {
    if (panel_.PanelWriteActive || index < 0 || index >= kPanelAddresses) {
        CPAddress->setCurrentIndex(panel_.PanelAddress); // the write goes on to the same panel
        return;
    }
    panel_.PanelAddress = index;
    READCP->setEnabled(false);
    panel_.PanelPresentCount = 0;
    panel_.PanelReadValid = false;
    LayoutPanel();
}

void PanelEditorWindow::cp_type_Click(int) {
    if (panel_.PanelWriteActive) {
        cp_type->setCurrentIndex(layoutType_); // the write runs with the type shown
        return;
    }
    LayoutPanel();
}

} // namespace rove
