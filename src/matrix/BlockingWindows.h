#pragma once
// The windows that disable the main window while they are open: the naming dialog, "Make
// Connection" and the control panel editor. One at a time: while one is open (or any modal
// dialog runs) no other is offered, and the one that is open is brought to the front instead.
//
// Each window joins before it is first shown: it becomes a dialog-type window transient for the
// main window, so that the window manager keeps it above the main window and offers no minimise
// (a plain top-level window could be buried under the disabled main window, and the application
// would look frozen). The main window is disabled while any of them is open and enabled again
// only when the last one has gone.

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace rove {

class BlockingWindows final : public QObject {
    Q_OBJECT
public:
    explicit BlockingWindows(QWidget& mainWindow);

    // Whether a window may be offered now: none of these is open and no modal dialog runs.
    bool isFree() const;
    // The open window that takes the input (the modal dialog while one runs), or null.
    QWidget* current() const;
    // Brings the open window to the front, for an offer that found the main window taken.
    void raiseCurrent() const;

    // The window joins: made transient for the main window before it is first mapped, and the
    // main window disabled. It leaves by release() or when it is destroyed.
    void hold(QWidget* window);
    // The window has closed; the main window is enabled once none is left.
    void release(QWidget* window);

signals:
    // Whether the main window is taken by one of these windows.
    void heldChanged(bool held);

private:
    void prune();

    QWidget& mainWindow_;
    QList<QPointer<QWidget>> held_;
};

} // namespace rove
