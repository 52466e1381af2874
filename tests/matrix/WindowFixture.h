#pragma once
// The main window on a scripted line, with timers the test fires and a settings file of its own
// in a temporary folder, and the name book read from it; message boxes are recorded instead of
// shown.

#include "LinkFakes.h"
#include "RecordingSink.h"
#include "matrix/FormMainWindow.h"
#include "matrix/MessageSink.h"
#include "names/NameBook.h"
#include "settings/SettingsStore.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace rove::test {

struct WindowFixture {
    QTemporaryDir folder;
    QString settingsPath = folder.filePath(QStringLiteral("rove-vodev/settings.ini"));
    std::unique_ptr<SettingsStore> settings = std::make_unique<SettingsStore>(settingsPath);
    std::unique_ptr<NameBook> names; // read from the settings at the start, as the application does
    LinkFixture link;
    RecordingSink messages;
    std::unique_ptr<FormMainWindow> window;

    // Creating the window runs its load sequence.
    FormMainWindow& start() {
        window.reset();
        names = std::make_unique<NameBook>(*settings);
        window = std::make_unique<FormMainWindow>(link.link, *settings, *names, messages);
        return *window;
    }
    // The window closed and created again on the same settings file, as at the next run.
    FormMainWindow& restart() {
        window.reset();
        names.reset();
        settings = std::make_unique<SettingsStore>(settingsPath);
        link.link.exitRoutine();
        return start();
    }

    template <typename T = QWidget> T* find(const QString& name) const {
        return window->findChild<T*>(name);
    }

    void frame(const QByteArray& status) { link.line.receive(OnWire(status)); }
    // Brings the link into the connected state on this router state, then decodes one frame of
    // it in the connected state.
    void connectTo(const QByteArray& status = ZeroStatusFrame()) {
        for (int n = 0; n < 12 && !link.link.isConnected(); ++n) {
            if (link.powerOn.isRunning())
                link.powerOn.fire();
            frame(status);
        }
        QVERIFY(link.link.isConnected());
        frame(status);
    }
    // 500 ms without a frame.
    void silence() { link.system.fire(); }
};

} // namespace rove::test
