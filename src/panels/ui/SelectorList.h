#pragma once
// The panel editor's selector list: a drop-down list that tells a choice made in its popup
// (a click on an entry, or Enter in the open popup) from a selection moved by the arrow keys
// on the closed list, and says whether its popup is open, so that the editor can keep the
// selector while the popup holds the focus.

#include <QComboBox>

namespace rove {

class SelectorList final : public QComboBox {
    Q_OBJECT
public:
    explicit SelectorList(QWidget* parent = nullptr);

    bool popupOpen() const { return popupOpen_; }

    void showPopup() override;
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

signals:
    // An entry was chosen in the popup; the list's current index is that entry.
    void chosenInPopup();

private:
    bool popupOpen_ = false;
    bool closingPopup_ = false; // the popup has just closed: an activation now is its choice
};

} // namespace rove
