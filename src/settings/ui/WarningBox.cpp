#include "settings/ui/WarningBox.h"

#include "log/Events.h"
#include "settings/SettingsStore.h"

#include <QMessageBox>

namespace rove {

void ShowWarning(QWidget* parent, const QString& text) {
    events::ErrorShown(text);
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kApplicationTitle), text,
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText); // paths, devices and names are shown as typed
    box.exec();
}

} // namespace rove
