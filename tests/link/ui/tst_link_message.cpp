// The main window's note on a lost line, on a scripted line: LabelLinkMessage in the toolbar strip
// beside "Connected" names the device as plain text, "Port Open" is unchecked, no box is shown,
// and the note goes when the device is open again.

#include "LinkFakes.h"
#include "RecordingSink.h"
#include "matrix/FormMainWindow.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace rove;
using namespace rove::test;

class LinkMessageTest : public QObject {
    Q_OBJECT
private slots:
    void lostLineIsShownInTheToolbarStrip();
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

    // in the strip, right of "Connected" and left of the link label
    const auto* connected = window.findChild<QLabel*>(QStringLiteral("LabelPCEnable"));
    QCOMPARE(note->geometry().top(), connected->geometry().top());
    QVERIFY(note->geometry().left() > connected->geometry().right());
    QVERIFY(note->geometry().right() < window.findChild<QLabel*>("DororIrivIzodoVada")->x());

    f.reopen.fire(); // still gone: the note stays, no box
    QVERIFY(note->isVisible());
    QVERIFY(messages.warnings.isEmpty());
    f.line.refuseOpen = false;
    f.reopen.fire();
    QVERIFY(!note->isVisible());
    QVERIFY(portOpen->isChecked());
}

QTEST_MAIN(LinkMessageTest)
#include "tst_link_message.moc"
