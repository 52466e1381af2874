// The panel editor on a real X display with a window manager: the selector opened by a real
// click on its arrow, by F4 and by Alt+Down, with the popup's choice reaching the command frame;
// the editor stacked above the main window and never minimised; its outer size and place as
// designed from the first show; and every caption whole with the platform's font.

#include "DesktopHelpers.h"
#include "PanelEditorFixture.h"

#include "link/CommandFrame.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMainWindow>
#include <QToolBar>

using namespace rove;
using namespace rove::test;

namespace {

constexpr int kSlotsAt = 195; // slot 0 in the 291-character command frame

// A main window with the toolbar the editor opens below, disabled while the editor is open as
// the application's is, and the editor opened from it.
struct Desk : EditorFixture {
    QMainWindow main;
    QToolBar* toolbar = nullptr;

    Desk() {
        main.setWindowTitle(QStringLiteral("main"));
        toolbar = main.addToolBar(QStringLiteral("tools"));
        toolbar->setObjectName(QStringLiteral("tbrToolBar"));
        toolbar->addAction(QStringLiteral("CP_define"));
        main.setGeometry(120, 140, 1200, 800);
        main.show();
    }
    ~Desk() { delete editor.data(); } // before the main window it enables again
    bool openOnDesk() {
        if (!QTest::qWaitForWindowExposed(&main))
            return false;
        QTest::qWait(100); // the main window is framed
        PanelEditorHooks hooks;
        hooks.connectedShown = [] { return true; };
        hooks.setMainEnabled = [this](bool on) { main.setEnabled(on); };
        hooks.mainWindow = &main;
        editor = new PanelEditorWindow(panel, link, names, hooks);
        editor->show();
        editor->raise();
        editor->activateWindow();
        return QTest::qWaitForWindowActive(editor);
    }
    QByteArray commandFrame() { return BuildCommandFrame(link, panel); }
};

} // namespace

class DesktopPanelEditorTest : public QObject {
    Q_OBJECT
private slots:
    void theSelectorOpensAndTakesThePopupsChoice_data();
    void theSelectorOpensAndTakesThePopupsChoice();
    void theEditorStaysAboveTheMainWindow();
    void outerSizeAndPlaceAsDesigned_data();
    void outerSizeAndPlaceAsDesigned();
    void everyCaptionFits();
};

void DesktopPanelEditorTest::theSelectorOpensAndTakesThePopupsChoice_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("choice"); // "click" on the entry, or keys in the popup
    QTest::newRow("a click on the arrow") << QStringLiteral("click") << QStringLiteral("click");
    QTest::newRow("F4") << QStringLiteral("F4") << QStringLiteral("keys");
    QTest::newRow("Alt+Down") << QStringLiteral("alt+Down") << QStringLiteral("click");
}

void DesktopPanelEditorTest::theSelectorOpensAndTakesThePopupsChoice() {
    QFETCH(QString, how);
    QFETCH(QString, choice);
    Desk d;
    QVERIFY(d.openOnDesk());
    EditorFixture::choose(d.type(), 3);
    WrapButton* slot = d.button(70);
    QVERIFY(RealClick(slot, slot->rect().center()));
    QComboBox* list = d.selector();
    QTRY_VERIFY(Shown(list));
    QTRY_VERIFY(list->hasFocus());
    QCOMPARE(list->currentIndex(), 6);

    if (how == QStringLiteral("click"))
        QVERIFY(RealClick(list, QPoint(list->width() - 6, list->height() / 2))); // the arrow
    else
        QVERIFY(RealKeys({how}));
    QAbstractItemView* popup = list->view();
    QTRY_VERIFY(popup->isVisible());
    QTest::qWait(200);
    QVERIFY(Shown(list)); // the popup holds the focus: the slot is still being edited
    QVERIFY(popup->isVisible());

    if (choice == QStringLiteral("click")) {
        const QModelIndex entry = popup->model()->index(9, 0);
        popup->scrollTo(entry);
        QTest::qWait(50);
        QVERIFY(RealClick(popup->viewport(), popup->visualRect(entry).center()));
    } else {
        QVERIFY(RealKeys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                          QStringLiteral("Return")}));
    }

    QTRY_VERIFY(!Shown(list));
    QCOMPARE(d.panel.PanelData[70], std::uint8_t(9));
    QCOMPARE(slot->text(), QStringLiteral("dst 9"));
    QCOMPARE(quint8(d.commandFrame()[kSlotsAt + 70]), quint8(9 | 128));
}

void DesktopPanelEditorTest::theEditorStaysAboveTheMainWindow() {
    Desk d;
    QVERIFY(d.openOnDesk());
    const quint64 mainId = d.main.winId();
    const quint64 editorId = d.editor->winId();
    const QString id = QString::number(editorId);
    // transient for the main window from its first map, a dialog with no minimise button
    QVERIFY(Xprop({QStringLiteral("-id"), id, QStringLiteral("WM_TRANSIENT_FOR")})
                .contains(QStringLiteral("0x") + QString::number(mainId, 16)));
    QVERIFY(Xprop({QStringLiteral("-id"), id, QStringLiteral("_NET_WM_WINDOW_TYPE")})
                .contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")));
    // functions and decorations of the Motif hints: no minimise (8) and no minimise button (32)
    const QStringList motif = Xprop({QStringLiteral("-id"), id, QStringLiteral("_MOTIF_WM_HINTS")})
                                  .section(QLatin1Char('='), 1)
                                  .split(QLatin1Char(','));
    QVERIFY(motif.size() >= 3);
    QCOMPARE(motif[1].trimmed().toUInt(nullptr, 16) & 8u, 0u);
    QCOMPARE(motif[2].trimmed().toUInt(nullptr, 16) & 32u, 0u);

    // minimised from the window manager's menu all the same: it comes back at once
    QVERIFY(Xdotool({QStringLiteral("windowminimize"), id}));
    QTest::qWait(200);
    QTRY_VERIFY(!(d.editor->windowState() & Qt::WindowMinimized));
    QTRY_VERIFY(d.editor->isActiveWindow());

    // a click on the (disabled) main window, beside the editor, leaves the editor on top
    QVERIFY(!d.main.isEnabled());
    QVERIFY(RealClick(&d.main, QPoint(d.main.width() - 20, d.main.height() - 20)));
    QTest::qWait(200);
    const QList<quint64> stack = Stacking();
    QVERIFY(stack.contains(mainId));
    QVERIFY(stack.contains(editorId));
    QVERIFY2(stack.indexOf(editorId) > stack.indexOf(mainId),
             "the editor is below the main window");
}

void DesktopPanelEditorTest::outerSizeAndPlaceAsDesigned_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width"); // twips, frame included
    QTest::addColumn<int>("height");
    QTest::newRow("32 x 1 ") << 0 << 11700 << 4300;
    QTest::newRow("48 x 1 ") << 1 << 8900 << 5700;
    QTest::newRow("16 x 16") << 2 << 11700 << 3500;
    QTest::newRow("32 x 32") << 3 << 11700 << 4900;
    QTest::newRow("64 x 32") << 4 << 11700 << 7800;
}

void DesktopPanelEditorTest::outerSizeAndPlaceAsDesigned() {
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(int, height);
    Desk d;
    QVERIFY(d.openOnDesk());
    QTRY_VERIFY(d.editor->frameGeometry().height() > d.editor->geometry().height());
    // from the first show: type "32 x 1 " and the designed place below the main window's toolbar
    QTRY_COMPARE(d.editor->frameGeometry().size(), QSize(Px(11700), Px(4300)));
    const QPoint designed =
        d.main.frameGeometry().topLeft() + QPoint(Px(100), d.toolbar->height() + Px(100));
    QTRY_COMPARE(d.editor->frameGeometry().topLeft(), designed);

    EditorFixture::choose(d.type(), type);
    QTRY_COMPARE(d.editor->frameGeometry().size(), QSize(Px(width), Px(height)));
    QCOMPARE(d.editor->frameGeometry().topLeft(), designed);
}

void DesktopPanelEditorTest::everyCaptionFits() {
    Desk d;
    d.names.sources.insert(0, QStringLiteral("Destination 41"));
    d.names.sources.insert(1, QStringLiteral("Studio B camera 3"));
    d.names.sources.insert(2, QStringLiteral("Übertragungswagen"));
    QVERIFY(d.openOnDesk());
    QStringList cut;
    for (int type = 0; type < kPanelTypes; ++type) {
        EditorFixture::choose(d.type(), type);
        QTest::qWait(20);
        const QList<QWidget*> widgets = d.editor->findChildren<QWidget*>();
        for (QWidget* w : widgets) {
            if (w->isHidden() || w->objectName().isEmpty())
                continue;
            if (auto* button = qobject_cast<WrapButton*>(w)) {
                const WrapButton::CaptionFit fit = button->captionFit();
                const QRect needed =
                    QFontMetrics(fit.font).boundingRect(fit.area, fit.flags, button->text());
                if (needed.width() > fit.area.width() || needed.height() > fit.area.height())
                    cut.append(QStringLiteral("%1: \"%2\"").arg(w->objectName(), button->text()));
                continue;
            }
            const QString why = CaptionCut(w);
            if (!why.isEmpty())
                cut.append(why);
        }
    }
    cut.removeDuplicates();
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

QTEST_MAIN(DesktopPanelEditorTest)
#include "tst_desktop_panel_editor.moc"
