/*
 * Forwards each warning to ShowWarning with the given parent and text.
 */
#include "matrix/MessageSink.h"

#include "settings/ui/WarningBox.h"

namespace rove {

void MessageBoxSink::warning(QWidget* parent, const QString& text) {
    ShowWarning(parent, text);
}

} // namespace rove
