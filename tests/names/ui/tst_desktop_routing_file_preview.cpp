// The preview of a routing file on a real desktop, with real keys from xdotool: it holds the main
// window while open; Enter on the list applies nothing, Esc cancels; Tab to "Apply" and Enter
// applies.

#include "../../matrix/RoutingFixture.h"
#include "DesktopHelpers.h"
#include "ScriptedPrompts.h"
#include "matrix/WindowCommands.h"
#include "names/ui/RoutingFilePreview.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <memory>

using namespace rove;
using namespace rove::test;

namespace {

struct PreviewDesktop : RoutingFixture {
    ScriptedPrompts prompts;
    std::unique_ptr<WindowCommands> commands;

    PreviewDesktop() {
        startConnected();
        commands = std::make_unique<WindowCommands>(*window, link.panel, &prompts);
        window->activateWindow();
    }
    // File > Open of a file that routes source 5 to destination 9 on video: the preview, active.
    RoutingFilePreview* open() {
        QByteArray bytes;
        for (int d = 0; d < 64; ++d)
            bytes += QByteArray(1, char(97 + (d == 8 ? 4 : 0))) + QByteArray(2, char(97)) + 'U';
        const QString path = folder.filePath(QStringLiteral("four-to-nine.sav"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        file.write(bytes + "\r\n");
        file.close();
        prompts.answers = {path};
        find<QAction>(QStringLiteral("mnuOpenFile"))->trigger();
        RoutingFilePreview* preview = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->objectName() == QLatin1String("frmRoutingFilePreview"))
                preview = qobject_cast<RoutingFilePreview*>(top);
        }
        if (preview && !HasTheKeyboard(preview)) // a key sent before reaches another window
            return nullptr;
        return preview;
    }
};

} // namespace

class DesktopRoutingFilePreviewTest : public QObject {
    Q_OBJECT
private slots:
    void enterAppliesOnlyOnApplyAndEscCancels();
};

void DesktopRoutingFilePreviewTest::enterAppliesOnlyOnApplyAndEscCancels() {
    PreviewDesktop f;
    QPointer<RoutingFilePreview> preview = f.open();
    QVERIFY(preview);
    QVERIFY(!f.window->isEnabled());

    // Enter with the focus on the list: nothing
    QVERIFY(RealKeys({QStringLiteral("Return")}));
    QVERIFY(preview && preview->isVisible());
    QVERIFY(!f.link.state.LoadPending);

    // Esc: cancelled, the main window free, nothing held for the router
    QVERIFY(RealKeys({QStringLiteral("Escape")}));
    QTRY_VERIFY(!preview || !preview->isVisible());
    QVERIFY(f.window->isEnabled());
    QVERIFY(!f.link.state.LoadPending);

    // Tab to "Apply", then Enter: applied
    preview = f.open();
    QVERIFY(preview);
    QVERIFY(RealKeys({QStringLiteral("Tab")}));
    QTRY_VERIFY(preview->applyButton()->hasFocus());
    QVERIFY(RealKeys({QStringLiteral("Return")}));
    QTRY_VERIFY(!preview || !preview->isVisible());
    QVERIFY(f.link.state.LoadPending);
    QVERIFY(f.window->isEnabled());
    f.link.loadDelay.fire();
    f.frame(ZeroStatusFrame());
    QCOMPARE(std::uint8_t(f.link.line.written.last()[1 + 8]), std::uint8_t(4 | 192));
}

QTEST_MAIN(DesktopRoutingFilePreviewTest)
#include "tst_desktop_routing_file_preview.moc"
