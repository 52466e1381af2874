// The panel editor's layout: the buttons of the selected type, the top row and the window size.

#include "panels/ui/PanelEditorWindow.h"

#include "panels/ui/SelectorList.h"
#include "panels/ui/WrapButton.h"

#include "settings/ui/FitCaption.h"

#include <QComboBox>
#include <QLabel>

namespace rove {

void PanelEditorWindow::followReportedType() {
    // while a panel is present (or a write runs) the type list shows the panel's own type, as
    // the frames that report the chosen address give it
    if (cp_type->isEnabledTo(this) || !reportsChosenPanel())
        return;
    const int reported = ReportedPanelType(link_.StatusFrame);
    if (reported >= 0 && reported < kPanelTypes)
        cp_type->setCurrentIndex(reported);
}

void PanelEditorWindow::LayoutPanel() {
    followReportedType();
    const int type = selectedType();
    layoutType_ = type;

    std::array<bool, kPanelSlots> shown{};
    for (const int slot : SlotsShown(type))
        shown[static_cast<std::size_t>(slot)] = true;
    for (int slot = 0; slot < kPanelSlots; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        WrapButton* b = cpbutton[s];
        setCaption(slot);
        if (shown[s]) {
            slotRects_[s] = SlotButtonRect(type, slot);
            place(b, slotRects_[s]);
        }
        b->setEnabled(shown[s]);
        b->setVisible(shown[s]);
    }

    windowTwips_ = PanelWindowSize(type);
    const TopRowLayout row = TopRow(slotRects_[0].left, windowTwips_.width);
    place(Load_file, row.Load_file);
    place(Save_file, row.Save_file);
    place(READCP, row.READCP);
    // a caption wider than its designed place grows to the right, keeping its left and top
    Label1->setGeometry(FittedLabelRect(Label1, PxRect(row.Label1)));
    Label2->setGeometry(FittedLabelRect(Label2, PxRect(row.Label2)));
    place(cp_type, row.cp_type);
    place(CPAddress, row.CPAddress);
    place(WRITECP, row.WRITECP);
    applyWindowSize();

    // a selector left open over a button that has gone, or whose role the new type changed,
    // would offer the wrong names
    if (sdsel_combo->isVisibleTo(this)) {
        const int slot = panel_.PanelEditIndex;
        if (!shown[static_cast<std::size_t>(slot)] || RoleOfSlot(type, slot) != selectorRole_)
            hideSelector();
    }
}

} // namespace rove
