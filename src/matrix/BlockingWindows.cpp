#include "matrix/BlockingWindows.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace rove {

BlockingWindows::BlockingWindows(QWidget& mainWindow)
    : QObject(&mainWindow), mainWindow_(mainWindow) {
}

void BlockingWindows::prune() {
    held_.removeIf([](const QPointer<QWidget>& held) { return held.isNull(); });
}

bool BlockingWindows::isFree() const {
    return current() == nullptr;
}

QWidget* BlockingWindows::current() const {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (const QPointer<QWidget>& window : held_) {
        if (window)
            return window;
    }
    return nullptr;
}

void BlockingWindows::raiseCurrent() const {
    if (QWidget* window = current()) {
        window->raise();
        window->activateWindow();
    }
}

void BlockingWindows::hold(QWidget* window) {
    prune();
    if (!window || held_.contains(window))
        return;
    // a dialog-type window: the window system honours its transient parent only then
    const Qt::WindowFlags flags = window->windowFlags();
    if ((flags & Qt::WindowType_Mask) == Qt::Window && !window->isVisible())
        window->setWindowFlags((flags & ~Qt::WindowType_Mask) | Qt::Dialog);
    // both native windows exist before the first show, so that the transient parent is part
    // of the window's description when it is mapped
    mainWindow_.winId();
    window->winId();
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(mainWindow_.windowHandle());
    held_.append(window);
    connect(window, &QObject::destroyed, this, [this, window] { release(window); });
    mainWindow_.setEnabled(false);
    if (held_.size() == 1)
        emit heldChanged(true);
}

void BlockingWindows::release(QWidget* window) {
    const bool wasHeld = !held_.isEmpty();
    held_.removeIf(
        [window](const QPointer<QWidget>& held) { return held.isNull() || held.data() == window; });
    if (!wasHeld || !held_.isEmpty())
        return;
    mainWindow_.setEnabled(true);
    emit heldChanged(false);
}

} // namespace rove
