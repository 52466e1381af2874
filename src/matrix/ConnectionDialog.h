#pragma once
// frmLink, "Make Connection": the dialog that confirms the connection of the chosen source to the
// chosen destination. Its two labels name the pair; OK (the button or Enter) confirms, Cancel
// (the button, Esc or the close box) does not; F1 asks for the user manual. The main window is
// disabled while the dialog is open, so the dialog has no parent widget of its own: it stands
// beside the main window, and the main window's BlockingWindows keep it above.
//
// The dialog only reports: the main window checks the destination's lock when the dialog becomes
// active and writes the requests when OK is confirmed.

#include "matrix/MatrixGeometry.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace rove {

// The client area of the dialog, in twips.
inline constexpr int kLinkDialogWidth = 3105;
inline constexpr int kLinkDialogHeight = 1860;

// Where the dialog's outer frame goes, in screen twips. The anchor is the crossing of the chosen
// source's line (x) and the chosen destination's line (y) in window twips; the main window's
// Left and Top are added. A dialog that would reach past the main window's right or bottom edge
// is moved back so that its edge meets the main window's, and it is kept on the screen.
// `dialog` holds the outer width and height; its left and top are not read.
TwipsRect PlaceLinkDialog(int lineX1, int lineY1, const TwipsRect& mainWindow,
                          const TwipsRect& dialog, const TwipsRect& screen);

class ConnectionDialog final : public QDialog {
    Q_OBJECT
public:
    ConnectionDialog(const QString& sourceName, const QString& destinationName);

public:
    void accept() override;

signals:
    // Every time the dialog becomes the active window.
    void activated();
    // OK: the connection is confirmed. The dialog closes after this.
    void connectionConfirmed();
    void helpRequested();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* labelSource_;
    QLabel* labelDestination_;
    QPushButton* command1_;
    QPushButton* command2_;
};

} // namespace rove
