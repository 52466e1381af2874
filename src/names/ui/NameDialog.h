#pragma once
// Src_Dest_Name: the naming dialog of one source or destination. It shows the tile's current
// caption in Text1; OK (the button, or Enter in Text1 or on OKButton) hands the text to the
// main window, Cancel (the button, Esc, or the close box) hands nothing. The main window is
// disabled while the dialog is open, so the dialog has no parent widget of its own: it stands
// centred on the main window, which keeps it above itself while it is open.
//
// It opens with the focus in Text1 and its text selected: typing replaces the name, Enter at
// once stores it unchanged, and no key typed into it presses a button (a blank on a focused OK
// would close the dialog and send the rest of the name to the main window). A long name widens
// the field and the dialog so that it shows whole.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace rove {

class NameDialog final : public QDialog {
    Q_OBJECT
public:
    // nameEditIndex 0..63 edits a source row, 64..127 destination row index - 64.
    NameDialog(int nameEditIndex, const QString& currentName, QWidget* mainWindow);

    int nameEditIndex() const { return nameEditIndex_; }
    QString text() const;

signals:
    void nameAccepted(int nameEditIndex, const QString& text);
    void helpRequested();

public:
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int nameEditIndex_;
    QWidget* mainWindow_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QLineEdit* text1_;
};

} // namespace rove
