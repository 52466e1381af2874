#pragma once
// The main window shown and connected, with its window commands, and the windows that disable it
// while they are open, opened by their designed names: the naming dialog "Src_Dest_Name",
// "Make Connection" "frmLink" and the panel editor "CP_DEF".

#include "RoutingFixture.h"
#include "matrix/WindowCommands.h"

#include <QApplication>
#include <memory>

namespace rove::test {

struct DialogsFixture : RoutingFixture {
    std::unique_ptr<WindowCommands> commands;

    FormMainWindow& startWithCommands(const QByteArray& status = ZeroStatusFrame()) {
        FormMainWindow& w = startConnected(status);
        commands = std::make_unique<WindowCommands>(w, link.panel);
        return w;
    }
    // Opens the window of that name for source 6 and destination 10.
    void openWindow(const QString& name) {
        choose(5, 9);
        if (name == QLatin1String("Src_Dest_Name"))
            window->OpenNameDialog(64 + 9);
        else if (name == QLatin1String("frmLink"))
            window->OfferConnection();
        else
            commands->showPanelEditor();
    }
};

// Rows of a column "name" with the designed name of each window that disables the main window.
inline void AddDisablingWindowRows() {
    QTest::addColumn<QString>("name");
    QTest::newRow("naming dialog") << QStringLiteral("Src_Dest_Name");
    QTest::newRow("Make Connection") << QStringLiteral("frmLink");
    QTest::newRow("panel editor") << QStringLiteral("CP_DEF");
}

// The visible top-level window of that name, or null.
inline QWidget* OpenWindow(const QString& name) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == name && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace rove::test
