// The desktop test layer itself: the tests named tst_desktop_* run on the real X platform with a
// window manager that frames, stacks and focuses windows. If this fails, every other desktop
// test would pass or fail for the wrong reason.

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QtTest>

class TestDesktopWindowSystem : public QObject {
    Q_OBJECT

private slots:
    void runsOnTheRealWindowSystem() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    void theWindowManagerFramesAndActivatesWindows() {
        QPushButton window(QStringLiteral("Framed"));
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // the frame (title bar and borders) comes from the window manager, never from Qt
        QTRY_VERIFY(window.frameGeometry().height() > window.geometry().height());
        window.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &window);
    }
};

QTEST_MAIN(TestDesktopWindowSystem)
#include "tst_desktop_window_system.moc"
