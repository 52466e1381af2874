#include "panels/ui/SelectorList.h"

#include <QTimer>

namespace rove {

SelectorList::SelectorList(QWidget* parent) : QComboBox(parent) {
    // the popup reports its choice by closing itself and then activating the entry, in one go
    connect(this, &QComboBox::activated, this, [this] {
        if (!closingPopup_)
            return; // the arrow keys or the wheel on the closed list only move the selection
        closingPopup_ = false;
        emit chosenInPopup();
    });
}

void SelectorList::showPopup() {
    popupOpen_ = true; // before the popup takes the focus
    QComboBox::showPopup();
}

void SelectorList::hidePopup() {
    // (the list also calls this when it is disabled, with no popup open)
    closingPopup_ = popupOpen_;
    QComboBox::hidePopup();
    popupOpen_ = false;
    // closed without a choice (Escape, a click outside): nothing follows in this event
    QTimer::singleShot(0, this, [this] { closingPopup_ = false; });
}

void SelectorList::keyPressEvent(QKeyEvent* event) {
    closingPopup_ = false; // a key on the closed list: no popup choice follows
    QComboBox::keyPressEvent(event);
}

void SelectorList::wheelEvent(QWheelEvent* event) {
    closingPopup_ = false;
    QComboBox::wheelEvent(event);
}

} // namespace rove
