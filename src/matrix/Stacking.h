#pragma once
// Bringing widgets to the front without needless work: a raise reorders the parent's children
// and repaints the widget and what it covers even when the widget is in front already, so the
// widgets are raised only when they are not already the topmost children in the order asked.

#include <QWidget>
#include <initializer_list>

namespace rove {

// Raises the widgets (children of one parent) in turn, the last one ending on top, unless they
// already are the parent's last children in that order.
inline void RaiseInOrder(std::initializer_list<QWidget*> widgets) {
    if (widgets.size() == 0)
        return;
    const QObjectList& children = (*widgets.begin())->parentWidget()->children();
    qsizetype at = children.size() - static_cast<qsizetype>(widgets.size());
    bool onTop = at >= 0;
    for (QWidget* widget : widgets) {
        if (!onTop || children.at(at++) != widget) {
            onTop = false;
            break;
        }
    }
    if (onTop)
        return;
    for (QWidget* widget : widgets)
        widget->raise();
}

} // namespace rove
