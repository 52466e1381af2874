// The properties dialog on a real X display with the platform's default font: every caption
// shows whole ("Comm Port", not "Comn Port"), and the designed elements keep their places.

#include "DesktopHelpers.h"
#include "LinkFakes.h"
#include "settings/SettingsStore.h"
#include "settings/ui/PropertiesDialog.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace rove;
using namespace rove::test;

class DesktopPropertiesDialogTest : public QObject {
    Q_OBJECT
private slots:
    void everyCaptionFits();
};

void DesktopPropertiesDialogTest::everyCaptionFits() {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
    LinkFixture link;
    link.load();
    PropertiesHooks hooks;
    hooks.serialDevices = [] { return QList<SerialDevice>{}; };
    PropertiesDialog dialog(link.link, settings, hooks);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QStringList cut;
    int captions = 0;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (w->isHidden() || w->objectName().isEmpty())
            continue;
        ++captions;
        const QString why = CaptionCut(w);
        if (!why.isEmpty())
            cut.append(why);
    }
    QVERIFY(captions >= 8);
    auto* tab = dialog.findChild<QTabWidget*>(QStringLiteral("tabSettings"));
    const QRect tabRect = tab->tabBar()->tabRect(0);
    if (QFontMetrics(tab->tabBar()->font()).horizontalAdvance(tab->tabText(0)) > tabRect.width())
        cut.append(QStringLiteral("the tab's caption"));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));

    // the caption grew from its designed corner, clear of the port list beside it
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("Label1"));
    QCOMPARE(label->geometry().topLeft(), QPoint(8, 8));
    QVERIFY(label->geometry().right() <
            dialog.findChild<QWidget*>(QStringLiteral("cboPort"))->geometry().left());
}

QTEST_MAIN(DesktopPropertiesDialogTest)
#include "tst_desktop_properties_dialog.moc"
