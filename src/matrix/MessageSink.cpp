#include "matrix/MessageSink.h"

#include "settings/SettingsStore.h"

#include <QMessageBox>

namespace rove {

void MessageBoxSink::warning(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kApplicationTitle), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

} // namespace rove
