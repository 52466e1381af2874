// The main window's note on a lost line, on a scripted line: LabelLinkMessage in the toolbar strip
// beside "Connected" names the device as plain text, "Port Open" is unchecked, no box is shown,
// and the note goes when the device is open again.

#include "../../matrix/WindowFixture.h"
#include "LinkFakes.h"
#include "RecordingSink.h"
#include "matrix/FormMainWindow.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace rove;
using namespace rove::test;

class LinkMessageTest : public QObject {
    Q_OBJECT
private slots:
    void lostLineIsShownInTheToolbarStrip();
    void longDevicePathLeavesWhatHappenedReadable_data();
    void longDevicePathLeavesWhatHappenedReadable();
};

void LinkMessageTest::lostLineIsShownInTheToolbarStrip() {
    QTemporaryDir folder;
    SettingsStore settings(folder.filePath(QStringLiteral("settings.ini")));
    LinkFixture f;
    RecordingSink messages;
    FormMainWindow window(f.link, settings, messages);
    window.show();
    auto* portOpen = window.findChild<QAction*>(QStringLiteral("mnuOpen"));
    QVERIFY(portOpen->isChecked());
    QVERIFY(!window.findChild<QLabel*>(QStringLiteral("LabelLinkMessage")));

    // a device name that looks like markup is shown as it is
    const QString device = QStringLiteral("/dev/serial/by-id/<b>usb</b>&<img src=x>");
    f.line.setDevice(device);
    f.line.refuseOpen = true;
    f.line.lose(QStringLiteral("Input/output error"));
    auto* note = window.findChild<QLabel*>(QStringLiteral("LabelLinkMessage"));
    QVERIFY(note);
    QVERIFY(note->isVisible());
    QCOMPARE(note->textFormat(), Qt::PlainText);
    QCOMPARE(note->toolTip(),
             device + QStringLiteral(" was lost (Input/output error). Trying to open it again..."));
    QVERIFY(!portOpen->isChecked());
    QVERIFY(messages.warnings.isEmpty());

    // in the strip, in the place of "Connected" (hidden while the link waits), between the
    // toolbar's buttons and the link label
    const auto* connected = window.findChild<QLabel*>(QStringLiteral("LabelPCEnable"));
    QVERIFY(!connected->isVisible());
    QCOMPARE(note->geometry().top(), connected->geometry().top());
    QVERIFY(note->geometry().left() <= connected->geometry().left());
    QVERIFY(note->geometry().left() >
            window.findChild<QToolBar*>(QStringLiteral("tbrToolBar"))->geometry().right());
    QVERIFY(note->geometry().right() < window.findChild<QLabel*>("DororIrivIzodoVada")->x());

    f.reopen.fire(); // still gone: the note stays, no box
    QVERIFY(note->isVisible());
    QVERIFY(messages.warnings.isEmpty());
    f.line.refuseOpen = false;
    f.reopen.fire();
    QVERIFY(!note->isVisible());
    QVERIFY(portOpen->isChecked());
}

void LinkMessageTest::longDevicePathLeavesWhatHappenedReadable_data() {
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QString>("tail");
    QTest::newRow("lost") << false << " was lost (Input/output error). Trying to open it again...";
    QTest::newRow("busy") << true << " is busy (in use by another program); retrying";
}

void LinkMessageTest::longDevicePathLeavesWhatHappenedReadable() {
    QFETCH(bool, busy);
    QFETCH(QString, tail);
    WindowFixture w;
    FormMainWindow& window = w.start();
    window.show();
    LinkFixture& f = w.link;
    const RecordingSink& messages = w.messages;
    const QString device = QStringLiteral(
        "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0-of-the-studio-router");
    f.line.setDevice(device);
    f.line.refuseOpen = true;
    f.line.busy = busy;
    if (busy) {
        f.link.togglePort(); // closed
        f.link.togglePort(); // refused: busy
    } else {
        f.line.lose(QStringLiteral("Input/output error"));
    }
    auto* note = window.findChild<QLabel*>(QStringLiteral("LabelLinkMessage"));
    QVERIFY(note);
    QVERIFY(note->isVisible());
    QVERIFY(messages.warnings.isEmpty());
    QCOMPARE(note->toolTip(), device + tail); // the whole text
    // what happened stays whole; only the device's path is shortened, in its middle
    const QString shown = note->text();
    QVERIFY2(shown.endsWith(tail), qPrintable(shown));
    QVERIFY2(shown.startsWith(QStringLiteral("/dev/")), qPrintable(shown));
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("router")), qPrintable(shown));
    // and the text fits the note
    const QRect needed = note->fontMetrics().boundingRect(
        note->contentsRect(), int(note->alignment()) | (note->wordWrap() ? Qt::TextWordWrap : 0),
        shown);
    QVERIFY2(needed.width() <= note->contentsRect().width() &&
                 needed.height() <= note->contentsRect().height(),
             qPrintable(QStringLiteral("%1x%2 in %3x%4")
                            .arg(needed.width())
                            .arg(needed.height())
                            .arg(note->contentsRect().width())
                            .arg(note->contentsRect().height())));
}

QTEST_MAIN(LinkMessageTest)
#include "tst_link_message.moc"
