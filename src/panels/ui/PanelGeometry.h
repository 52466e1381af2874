#pragma once
// Where the panel editor's elements go, in twips (15 twips per pixel at 96 dots per inch). The
// slot buttons sit on a 700-twip pitch (650 wide and high, 50 apart), blocks as the panel type
// arranges them; the window is sized from the rightmost and the lowest button.

#include "matrix/Twips.h"

namespace rove {

inline constexpr int kSlotButtonSize = 650;
inline constexpr int kSlotPitch = 700;
inline constexpr int kSelectorWidth = 1935;
inline constexpr int kSelectorHeight = 315;

// The slot's button for a panel type, when the type has a button for that slot.
TwipsRect SlotButtonRect(int type, int slot);

// The window's outer size for a panel type: right of the rightmost button + 200 (its width 650
// and gaps), below the lowest + 600.
struct TwipsSize {
    int width = 0;
    int height = 0;
    bool operator==(const TwipsSize&) const = default;
};
TwipsSize PanelWindowSize(int type);

// The top row: file buttons, READCP, the labels and lists of type and address, WRITECP at the
// right. Load_file starts at the first slot button's Left; WRITECP ends 250 inside the window.
struct TopRowLayout {
    TwipsRect Load_file, Save_file, READCP, Label1, Label2, cp_type, CPAddress, WRITECP;
};
TopRowLayout TopRow(int firstButtonLeft, int windowWidth);

// Left of the selector list opened over a button: a source list starts at the button's Left, a
// destination list ends at its right edge; a list that would start left of the window starts at
// the window's left edge, and one that would end past the window's right edge ends at the
// button's right edge.
int SelectorLeft(const TwipsRect& button, bool destinationList, int windowWidth);

} // namespace rove
