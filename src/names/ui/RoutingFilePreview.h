#pragma once
// frmRoutingFilePreview: what an opened routing file will change, before anything reaches the
// router. It lists per destination the layers whose source changes, from what to what; the
// locked destinations that will be skipped; and counts the destinations already as in the file.
// "Apply" hands the changes on, "Cancel" (the button, Esc, the close box) drops them. With nothing
// to apply it says so and offers only "Close".
//
// Keys: there is no default button, so Enter applies only while "Apply" has the focus (Enter on
// "Cancel" cancels, on the list it does nothing); the list has the focus when the window opens.
// Like the naming dialog it has no parent widget: the main window holds it (BlockingWindows) and is
// disabled while it is open.

#include "names/RoutingFileChanges.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace rove {

class NameProvider;

class RoutingFilePreview final : public QDialog {
    Q_OBJECT
public:
    // connected: whether the link is connected now; otherwise the summary says that an apply
    // does not reach the router.
    RoutingFilePreview(const QString& path, const RoutingFileChanges& changes, bool avRs422,
                       bool connected, const NameProvider& names, QWidget* mainWindow);

    const RoutingFileChanges& changes() const { return changes_; }
    // The summary above the list and the list itself, as shown.
    QString summaryText() const;
    QString listText() const;
    // "Apply" (null when there is nothing to apply) and "Cancel" or "Close".
    QPushButton* applyButton() const { return applyButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

signals:
    // The operator chose "Apply"; the window closes after it.
    void applyChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void apply();

    RoutingFileChanges changes_;
    QWidget* mainWindow_;
    QLabel* summary_ = nullptr;
    QPlainTextEdit* list_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

// The lines of the list: the changes, the skipped locked destinations, the count of those
// already as in the file, and the note on the data layer in the AV_and_RS422 mode.
QStringList PreviewLines(const RoutingFileChanges& changes, bool avRs422,
                         const NameProvider& names);

} // namespace rove
