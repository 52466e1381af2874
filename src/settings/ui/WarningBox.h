#pragma once
// The application's warning: a message box with the text, an exclamation icon, an OK button and
// the application title "Rove Vodev" as its caption. It waits for the operator. The text is plain
// text: a path or a name that looks like markup shows as it is.

#include <QString>

class QWidget;

namespace rove {

void ShowWarning(QWidget* parent, const QString& text);

} // namespace rove
