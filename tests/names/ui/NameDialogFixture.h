#pragma once
// The main window shown on a scripted line with the naming dialog opened as the operator opens
// it, and the dialog's elements by their designed names.

#include "../../matrix/WindowFixture.h"
#include "names/ui/NameDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace rove::test {

inline NameDialog* OpenByDoubleClick(WindowFixture& f, const QString& tile) {
    QWidget* target = f.find(tile);
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    return f.window->nameDialog();
}

inline QLineEdit* Text1(NameDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
}

inline QPushButton* ButtonOf(NameDialog* dialog, const char* name) {
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}

inline QString Caption(WindowFixture& f, const QString& tile) {
    return f.find<QLabel>(tile)->text();
}

struct ShownWindow : WindowFixture {
    ShownWindow() {
        start().show();
        [this] { QVERIFY(QTest::qWaitForWindowExposed(window.get())); }();
    }
};

} // namespace rove::test
