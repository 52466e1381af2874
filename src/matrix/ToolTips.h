#pragma once
// Tooltips that carry names. Qt shows a tooltip as rich text when its text looks like markup, so
// a name such as "<img src=...>" would load a picture and "<b>x</b>" would show in bold: such a
// text is escaped and marked as rich text that keeps every blank, so it reads exactly as typed.
// Setting a tooltip sends an event to the widget even when the text stays the same, so the
// refresh sets one only when its text changes.

#include <QString>

class QWidget;

namespace rove {

// The tooltip text that shows `text` literally: `text` itself when Qt takes it as plain text,
// otherwise the escaped text in a paragraph that keeps white space.
QString PlainToolTip(const QString& text);

// Gives the widget the tooltip that shows `text` literally, unless it has it already.
void SetPlainToolTip(QWidget* widget, const QString& text);

} // namespace rove
