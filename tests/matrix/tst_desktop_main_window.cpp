// The main window on a real desktop (xcb, Xvfb and openbox), driven with real pointer events from
// xdotool: a double-click over a marker renames, one dialog at a time, the dialogs stay above the
// main window after a click on it, every caption fits, and the window's outer size, frame
// included, is the designed one.

#include "DialogsFixture.h"
#include "names/ui/NameDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>

using namespace rove;
using namespace rove::test;

namespace {

// Runs xdotool with these arguments and lets the application take the events it caused.
void Xdo(const QStringList& arguments) {
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), arguments), 0);
    QApplication::processEvents();
}

QStringList MoveTo(const QWidget* widget, QPoint local) {
    const QPoint at = widget->mapToGlobal(local);
    return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
}

QStringList Click(int times = 1) {
    return {QStringLiteral("click"),   QStringLiteral("--repeat"), QString::number(times),
            QStringLiteral("--delay"), QStringLiteral("60"),       QStringLiteral("1")};
}

QString Xprop(const QStringList& arguments) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), arguments);
    xprop.waitForFinished();
    return QString::fromLatin1(xprop.readAllStandardOutput());
}

// The managed windows from the bottom of the stack to the top.
QList<quint64> Stacking() {
    QList<quint64> ids;
    const QString out =
        Xprop({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto match = id.globalMatch(out); match.hasNext();)
        ids.append(match.next().captured().toULongLong(nullptr, 16));
    return ids;
}

struct DesktopFixture : DialogsFixture {
    FormMainWindow& open(const QByteArray& status = ZeroStatusFrame()) {
        FormMainWindow& w = startWithCommands(status);
        w.activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&w)); }();
        return w;
    }
};

// Texts that do not fit: "name: text" for every caption of the window wider than its widget.
QStringList ClippedCaptions(QWidget* window) {
    QStringList clipped;
    auto check = [&](QWidget* widget, const QString& caption, int room, int flags) {
        if (caption.isEmpty() || !widget->isVisible())
            return;
        const QFontMetrics metrics(widget->font());
        QString shown = caption;
        shown.remove(QRegularExpression(QStringLiteral("&(?!&)"))); // access letters
        const QRect needed = metrics.boundingRect(QRect(0, 0, room, 10000), flags, shown);
        if (needed.width() > room)
            clipped << widget->objectName() + QStringLiteral(": ") + caption;
    };
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (qobject_cast<MatrixTile*>(label)) // tiles fit their names by their own type size
            continue;
        check(label, label->text(), label->contentsRect().width(),
              label->wordWrap() ? Qt::TextWordWrap : 0);
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        if (auto* tool = qobject_cast<QToolButton*>(button)) {
            // a picture button shows its text only while it has no picture
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
                continue;
            margin = tool->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tool);
        }
        check(button, button->text(), button->width() - 2 * margin, 0);
    }
    return clipped;
}

} // namespace

class DesktopMainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void doubleClickOverAMarkerRenames();
    void clickThenDoubleClickOpensOneDialog();
    void dialogsStayAboveTheMainWindow_data();
    void dialogsStayAboveTheMainWindow();
    void everyCaptionFits();
    void outerSizeIsTheDesignedOne();
};

void DesktopMainWindowTest::doubleClickOverAMarkerRenames() {
    DesktopFixture f;
    FormMainWindow& w = f.open(OwnColumnFrame());
    Xdo(MoveTo(f.sourceTile(0), f.sourceTile(0)->rect().center()) + Click());
    QTRY_COMPARE(w.selectedSource(), 0);
    MatrixTile* tile = f.destinationTile(9);
    Xdo(MoveTo(tile, tile->rect().center()));
    QTRY_COMPARE(w.selectedDestination(), 9);
    QWidget* marker = f.element("ImageVideo", 9);
    QTRY_VERIFY(marker->isVisible());
    QVERIFY(tile->geometry().contains(marker->geometry().center()));

    Xdo(MoveTo(tile, tile->mapFrom(tile->parentWidget(), marker->geometry().center())) + Click(2));
    QTRY_VERIFY(w.nameDialog());
    QCOMPARE(w.nameDialog()->nameEditIndex(), 64 + 9);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QVERIFY(!w.linkDialog());
    w.nameDialog()->reject();
    QTRY_VERIFY(w.isEnabled());
}

void DesktopMainWindowTest::clickThenDoubleClickOpensOneDialog() {
    DesktopFixture f;
    FormMainWindow& w = f.open();
    MatrixTile* destination = f.destinationTile(20);
    MatrixTile* source = f.sourceTile(3);
    // a click on a destination, and at once a double-click on a source
    Xdo(MoveTo(destination, destination->rect().center()) + Click() +
        MoveTo(source, source->rect().center()) + Click(2));
    QTRY_VERIFY(w.nameDialog());
    QCOMPARE(w.nameDialog()->nameEditIndex(), 3);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QVERIFY(!w.linkDialog());
    QVERIFY(!w.isEnabled());
    w.nameDialog()->reject();
    QTRY_VERIFY(w.isEnabled());
    QVERIFY(!w.linkDialog());
}

void DesktopMainWindowTest::dialogsStayAboveTheMainWindow_data() {
    AddDisablingWindowRows();
}

void DesktopMainWindowTest::dialogsStayAboveTheMainWindow() {
    QFETCH(QString, name);
    DesktopFixture f;
    FormMainWindow& w = f.open();
    f.openWindow(name);
    QWidget* dialog = OpenWindow(name);
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const quint64 mainId = w.winId();
    const quint64 dialogId = dialog->winId();
    // the window manager was told before the dialog was mapped
    const QString transient = Xprop(
        {QStringLiteral("-id"), QString::number(dialogId), QStringLiteral("WM_TRANSIENT_FOR")});
    QVERIFY2(transient.contains(QStringLiteral("0x%1").arg(mainId, 0, 16)), qPrintable(transient));
    // and asked for no minimise button (_MOTIF_WM_HINTS: flags, functions, ...; functions
    // carry 8 for minimise)
    const QString hints = Xprop(
        {QStringLiteral("-id"), QString::number(dialogId), QStringLiteral("_MOTIF_WM_HINTS")});
    const QStringList values = hints.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    QVERIFY2(values.size() >= 2, qPrintable(hints));
    QVERIFY(values[0].trimmed().toUInt(nullptr, 16) & 1u);
    QCOMPARE(values[1].trimmed().toUInt(nullptr, 16) & 8u, 0u);

    // a click on the (disabled) main window, away from the dialog, raises nothing above it
    const QPoint away(w.width() - 20, w.height() - 8);
    QVERIFY(!dialog->frameGeometry().contains(w.mapToGlobal(away)));
    Xdo(MoveTo(&w, away) + Click());
    QTest::qWait(150);
    const QList<quint64> stack = Stacking();
    QVERIFY(stack.contains(mainId) && stack.contains(dialogId));
    QVERIFY2(stack.indexOf(dialogId) > stack.indexOf(mainId),
             "the dialog lies under the main window");
    dialog->close();
    QTRY_VERIFY(w.isEnabled());
}

void DesktopMainWindowTest::everyCaptionFits() {
    DesktopFixture f;
    FormMainWindow& w = f.open();
    f.frame(ZeroStatusFrame());
    QCOMPARE(ClippedCaptions(&w).join(QStringLiteral(" | ")), QString());
    f.openWindow(QStringLiteral("frmLink"));
    QVERIFY(w.linkDialog());
    QVERIFY(QTest::qWaitForWindowExposed(w.linkDialog()));
    QCOMPARE(ClippedCaptions(w.linkDialog()).join(QStringLiteral(" | ")), QString());
    w.linkDialog()->reject();
    w.OpenNameDialog(64 + 9);
    QVERIFY(w.nameDialog());
    QVERIFY(QTest::qWaitForWindowExposed(w.nameDialog()));
    QCOMPARE(ClippedCaptions(w.nameDialog()).join(QStringLiteral(" | ")), QString());
    w.nameDialog()->reject();
}

void DesktopMainWindowTest::outerSizeIsTheDesignedOne() {
    DesktopFixture f;
    FormMainWindow& w = f.open();
    const int hTb = w.toolbarHeight();
    const QSize designed(Px(13450), Px(OuterWindowHeight(hTb)));
    QTRY_COMPARE(w.frameGeometry().size(), designed);
    QVERIFY(w.frameGeometry().height() > w.height()); // the window manager framed it
    // centred on the screen, frame included
    const QRect area = w.screen()->availableGeometry();
    QVERIFY(qAbs(w.frameGeometry().center().x() - area.center().x()) <= 1);
    QVERIFY(qAbs(w.frameGeometry().center().y() - area.center().y()) <= 1);
    // the status line is whole at the bottom edge of the client area
    auto* line = f.find(QStringLiteral("StatusLine"));
    QCOMPARE(line->mapTo(&w, QPoint(0, line->height())).y(), w.height());
}

QTEST_MAIN(DesktopMainWindowTest)
#include "tst_desktop_main_window.moc"
