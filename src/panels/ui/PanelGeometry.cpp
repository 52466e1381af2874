/*
 * Lays out the panel editor in twips from fixed constants. SlotButtonRect places each slot's
 * button by panel type, either in blocks numbered down each column or as a single extra button.
 * PanelWindowSize sizes the window from those rectangles. TopRow places the command row from the
 * first slot button's left and the window width, and SelectorLeft keeps a selector list inside the
 * window.
 */
#include "panels/ui/PanelGeometry.h"

#include "panels/PanelModel.h"

#include <algorithm>

namespace rove {

namespace {

constexpr int kFirstLeft = 200;
constexpr int kFirstTop = 1500;
constexpr int kWideGap = 100;         // between columns 7 and 8 of a 12- or 16-column block
constexpr int kRightBlockLeft = 5900; // 200 + 8 columns + 100
constexpr int kTopButtonSize = 735;
constexpr int kWriteButtonWidth = 1215;
constexpr int kLabelWidth = 1335;
constexpr int kLabelHeight = 255;
constexpr int kListWidth = 1095;
constexpr int kListHeight = 315;
constexpr int kFirstRowTop = 240;
constexpr int kSecondRowTop = 600;
constexpr int kFileButtonGap = 100; // between the two file buttons
constexpr int kReadOffset = 2100;   // READCP from the first slot button's Left
constexpr int kLabelGap = 600;      // from READCP to the labels
constexpr int kListGap = 50;        // from the labels to the lists
constexpr int kWriteRightMargin = 250;
constexpr int kWindowRightMargin = 900;   // button 650 + 50 + 200
constexpr int kWindowBottomMargin = 1300; // button 650 + 50 + 600

// Button c, r of a block whose columns may have the wide gap after column 7.
TwipsRect InBlock(int left, int top, int column, int row, bool wideGap) {
    TwipsRect r;
    // The wide gap shifts column index 8 and every later column right by 100, so a block's first
    // eight columns stay on the plain pitch.
    r.left = left + kSlotPitch * column + (wideGap && column >= 8 ? kWideGap : 0);
    r.top = top + kSlotPitch * row;
    r.width = kSlotButtonSize;
    r.height = kSlotButtonSize;
    return r;
}

// Slot k of a block numbered down each column first, with rows rows.
TwipsRect Numbered(int k, int rows, int left, int top, bool wideGap) {
    // Down each column first: with 2 rows, slot 5 is column 2, row 1, so its left is 200 + 1400 =
    // 1600 and its top is 1500 + 700 = 2200.
    return InBlock(left, top, k / rows, k % rows, wideGap);
}

} // namespace

TwipsRect SlotButtonRect(int type, int slot) {
    // Just below a two-row block plus a gap: 1500 + 1400 + 100 = 3000. The four-row value is 1500
    // + 2800 + 100 = 4400.
    const int belowTwoRows = kFirstTop + 2 * kSlotPitch + kWideGap;
    const int belowFourRows = kFirstTop + 4 * kSlotPitch + kWideGap;
    switch (type) {
    case 0:
        if (slot == 64)
            return InBlock(kFirstLeft, belowTwoRows, 0, 0, false);
        return Numbered(slot, 2, kFirstLeft, kFirstTop, true);
    case 1:
        if (slot == 64)
            return InBlock(kFirstLeft, belowFourRows, 0, 0, false);
        return Numbered(slot, 4, kFirstLeft, kFirstTop, true);
    case 2:
        if (slot >= 64)
            return Numbered(slot - 64, 2, kRightBlockLeft, kFirstTop, false);
        return Numbered(slot, 2, kFirstLeft, kFirstTop, false);
    case 3:
        if (slot >= 64)
            return Numbered(slot - 64, 4, kRightBlockLeft, kFirstTop, false);
        return Numbered(slot, 4, kFirstLeft, kFirstTop, false);
    case 4:
        if (slot >= 64)
            return Numbered(slot - 64, 4, kFirstLeft, belowFourRows, false);
        return Numbered(slot, 4, kFirstLeft, kFirstTop, true);
    // A type outside 0..4 puts every slot on the first button's place.
    default:
        return InBlock(kFirstLeft, kFirstTop, 0, 0, false);
    }
}

TwipsSize PanelWindowSize(int type) {
    // The rightmost left and the lowest top are taken separately, so they may come from different
    // buttons. With no slots shown, the size is just the two margins, 900 by 1300.
    int rightmost = 0;
    int lowest = 0;
    for (const int slot : SlotsShown(type)) {
        const TwipsRect r = SlotButtonRect(type, slot);
        rightmost = std::max(rightmost, r.left);
        lowest = std::max(lowest, r.top);
    }
    // For example, a rightmost left of 5200 and a lowest top of 2200 give a window of 6100 by
    // 3500.
    return {rightmost + kWindowRightMargin, lowest + kWindowBottomMargin};
}

TopRowLayout TopRow(int firstButtonLeft, int windowWidth) {
    TopRowLayout row;
    row.Load_file = {firstButtonLeft, kFirstRowTop, kTopButtonSize, kTopButtonSize};
    row.Save_file = {row.Load_file.right() + kFileButtonGap, kFirstRowTop, kTopButtonSize,
                     kTopButtonSize};
    row.READCP = {firstButtonLeft + kReadOffset, kFirstRowTop, kTopButtonSize, kTopButtonSize};
    row.Label1 = {row.READCP.right() + kLabelGap, kFirstRowTop, kLabelWidth, kLabelHeight};
    row.Label2 = {row.Label1.left, kSecondRowTop, kLabelWidth, kLabelHeight};
    row.cp_type = {row.Label2.right() + kListGap, kFirstRowTop, kListWidth, kListHeight};
    row.CPAddress = {row.cp_type.left, kSecondRowTop, kListWidth, kListHeight};
    // WRITECP is anchored to the right edge: in a 6100-wide window its left is 6100 - 250 - 1215 =
    // 4635, whatever the slot buttons' left is.
    row.WRITECP = {windowWidth - kWriteRightMargin - kWriteButtonWidth, kFirstRowTop,
                   kWriteButtonWidth, kTopButtonSize};
    return row;
}

int SelectorLeft(const TwipsRect& button, bool destinationList, int windowWidth) {
    const int endingAtButton = button.right() - kSelectorWidth;
    int left = destinationList ? endingAtButton : button.left;
    // The left clamp comes first, so a list pushed to zero that still overflows the right edge
    // ends up ending at the button instead.
    if (left < 0)
        left = 0;
    // For example, a source list over a button at left 5200 in a 6100-wide window would end at
    // 7135, so it is moved to end at the button's right edge.
    if (left + kSelectorWidth > windowWidth)
        left = endingAtButton;
    return left;
}

} // namespace rove
