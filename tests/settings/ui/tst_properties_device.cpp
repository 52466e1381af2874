// The properties dialog's device row: the serial devices the computer reports, the device of the
// chosen port, choosing or typing one, storing it as "[Ports] Com<n>" and opening it, and the
// port change's failure path when the device cannot be opened.

#include "LinkFakes.h"
#include "PseudoTerminal.h"
#include "link/QtSerialLine.h"
#include "settings/SettingsStore.h"
#include "settings/ui/PropertiesDialog.h"
#include "settings/ui/SerialDevices.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace rove;
using namespace rove::test;

namespace {

const QString kPorts = QStringLiteral("Ports");

// The dialog over a link on a line of the test's choice, with the devices the test lists.
template <typename Line> struct DeviceFixture {
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    LinkOnLine<Line> link;
    QList<SerialDevice> devices;
    QStringList warnings;
    std::unique_ptr<PropertiesDialog> dialog;

    // Port 1 on device1 (nothing stored: the platform's first port).
    void open(const QString& device1 = {}) {
        if (!device1.isEmpty())
            settings.write(kPorts, QStringLiteral("Com1"), device1);
        link.powerOn.start();
        link.link.setUpPort(&settings);
        PropertiesHooks hooks;
        hooks.warn = [this](QWidget*, const QString& text) { warnings.append(text); };
        hooks.serialDevices = [this] { return devices; };
        dialog = std::make_unique<PropertiesDialog>(link.link, settings, hooks);
        dialog->show();
    }
    QComboBox* port() { return dialog->findChild<QComboBox*>(QStringLiteral("cboPort")); }
    QComboBox* device() { return dialog->findChild<QComboBox*>(QStringLiteral("cboDevice")); }
    void clickOk() {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    }
    // The operator picks entry i of the device list.
    void pick(int i) {
        device()->setCurrentIndex(i);
        emit device()->activated(i);
    }
    void type(const QString& text) {
        device()->setFocus();
        device()->lineEdit()->selectAll();
        QTest::keyClicks(device()->lineEdit(), text);
    }
    QString stored(int port) { return settings.read(kPorts, QStringLiteral("Com%1").arg(port)); }
};

SerialDevice Adapter() {
    return {QStringLiteral("/dev/serial/by-id/usb-FTDI_USB_UART_A1-if00-port0"),
            QStringLiteral("ttyUSB0"), QStringLiteral("USB UART"), QStringLiteral("FTDI"),
            QStringLiteral("A1")};
}

} // namespace

class PropertiesDeviceTest : public QObject {
    Q_OBJECT
private slots:
    void listsTheDevicesAndShowsThePortsDevice();
    void stableNamesAreFound();
    void aChosenDeviceIsStoredAndOpened_data();
    void aChosenDeviceIsStoredAndOpened();
    void aDeviceThatFailsKeepsTheOldOne_data();
    void aDeviceThatFailsKeepsTheOldOne();
    void anAbsentDeviceOrANetworkAddressCanBeTyped();
    void theWholePathShows_data();
    void theWholePathShows();
};

void PropertiesDeviceTest::listsTheDevicesAndShowsThePortsDevice() {
    DeviceFixture<FakeSerialLine> f;
    f.devices = {Adapter(), {QStringLiteral("/dev/ttyS0"), QStringLiteral("ttyS0"), {}, {}, {}}};
    f.settings.write(kPorts, QStringLiteral("Com3"), QStringLiteral("/dev/ttyACM7"));
    f.open();

    QCOMPARE(f.device()->count(), 2);
    QCOMPARE(f.device()->itemText(0),
             QStringLiteral("/dev/serial/by-id/usb-FTDI_USB_UART_A1-if00-port0  (ttyUSB0: USB "
                            "UART, FTDI, serial A1)"));
    QCOMPARE(f.device()->itemText(1), QStringLiteral("/dev/ttyS0  (ttyS0)"));
    // the device of the port shown, and of the port chosen next
    QCOMPARE(f.device()->currentText(), PortDevice(1, &f.settings));
    f.port()->setCurrentIndex(2);
    QCOMPARE(f.device()->currentText(), QStringLiteral("/dev/ttyACM7"));
    // an entry puts its device alone into the field
    f.pick(0);
    QCOMPARE(f.device()->currentText(), Adapter().path);
    QCOMPARE(f.dialog->chosenDevice(), Adapter().path);
}

void PropertiesDeviceTest::stableNamesAreFound() {
    // whatever the computer has: every device has a path, a stable one where a link leads to it
    QTemporaryDir byId;
    PseudoTerminal pty;
    QVERIFY(QFile::link(pty.slave, byId.filePath(QStringLiteral("usb-test-if00"))));
    for (const SerialDevice& d : SystemSerialDevices(byId.path())) {
        QVERIFY(!d.path.isEmpty());
        QVERIFY(!d.shortName.isEmpty());
    }
    QCOMPARE(SerialDeviceText({QStringLiteral("/dev/x"), {}, {}, {}, {}}),
             QStringLiteral("/dev/x"));
}

void PropertiesDeviceTest::aChosenDeviceIsStoredAndOpened_data() {
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("typed");
    QTest::newRow("listed, another port") << 2 << false;
    QTest::newRow("typed, another port") << 5 << true;
    QTest::newRow("listed, the same port") << 1 << false;
    QTest::newRow("typed, the same port") << 1 << true;
}

void PropertiesDeviceTest::aChosenDeviceIsStoredAndOpened() {
    QFETCH(int, port);
    QFETCH(bool, typed);
    PseudoTerminal old, adapter;
    QVERIFY(!adapter.slave.isEmpty());
    DeviceFixture<QtSerialLine> f;
    f.devices = {Adapter(), {adapter.slave, QStringLiteral("pts"), QStringLiteral("test"), {}, {}}};
    f.open(old.slave);
    QVERIFY(f.link.line.isOpen());

    f.port()->setCurrentIndex(port - 1);
    if (typed)
        f.type(adapter.slave);
    else
        f.pick(1);
    f.clickOk();

    QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(QLatin1Char('\n'))));
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(f.stored(port), adapter.slave);
    QCOMPARE(f.settings.read(QStringLiteral("Properties"), QStringLiteral("CommPort")),
             QString::number(port));
    QCOMPARE(f.link.link.portNumber(), port);
    QCOMPARE(f.link.line.device(), adapter.slave);
    QVERIFY(f.link.line.isOpen());
    if (port != 1)
        QCOMPARE(f.stored(1), old.slave); // the other port keeps its device
}

void PropertiesDeviceTest::aDeviceThatFailsKeepsTheOldOne_data() {
    QTest::addColumn<int>("port");
    QTest::newRow("another port") << 4;
    QTest::newRow("the same port") << 1;
}

void PropertiesDeviceTest::aDeviceThatFailsKeepsTheOldOne() {
    QFETCH(int, port);
    PseudoTerminal old;
    QTemporaryDir dir;
    const QString absent = dir.filePath(QStringLiteral("ttyUSB9"));
    DeviceFixture<QtSerialLine> f;
    f.settings.write(kPorts, QStringLiteral("Com4"), QStringLiteral("/dev/ttyS3"));
    f.open(old.slave);

    f.port()->setCurrentIndex(port - 1);
    f.type(absent);
    f.clickOk();

    // the reason, once; the old port open again and shown; nothing stored
    QCOMPARE(f.warnings.size(), 1);
    QVERIFY(f.warnings[0].contains(absent));
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
    QCOMPARE(f.port()->currentIndex(), 0);
    QCOMPARE(f.device()->currentText(), old.slave);
    QCOMPARE(f.link.link.portNumber(), 1);
    QCOMPARE(f.link.line.device(), old.slave);
    QVERIFY(f.link.line.isOpen());
    QCOMPARE(f.stored(1), old.slave);
    QCOMPARE(f.stored(4), QStringLiteral("/dev/ttyS3"));
    QVERIFY(!f.settings.contains(QStringLiteral("Properties"), QStringLiteral("CommPort")));
}

void PropertiesDeviceTest::anAbsentDeviceOrANetworkAddressCanBeTyped() {
    // what the line accepts is stored as typed (a network address, a device plugged in later)
    DeviceFixture<FakeSerialLine> f;
    f.open();
    f.port()->setCurrentIndex(1);
    f.type(QStringLiteral("tcp://127.0.0.1:4001"));
    f.clickOk();
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(f.stored(2), QStringLiteral("tcp://127.0.0.1:4001"));
    QCOMPARE(f.link.line.device(), QStringLiteral("tcp://127.0.0.1:4001"));
}

void PropertiesDeviceTest::theWholePathShows_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("whole");
    QTest::newRow("short") << QStringLiteral("/dev/ttyUSB0") << true;
    QTest::newRow("stable name") << Adapter().path << true;
    QTest::newRow("network address")
        << QStringLiteral("tcp://router-gateway.studio-b.example.internal:40001") << true;
    QTest::newRow("very long: the dialog grows to a bound")
        << QStringLiteral("/dev/serial/by-path/") + QString(300, QLatin1Char('x')) << false;
}

void PropertiesDeviceTest::theWholePathShows() {
    QFETCH(QString, path);
    QFETCH(bool, whole);
    DeviceFixture<FakeSerialLine> f;
    f.open(QStringLiteral("/dev/ttyS0"));
    const int designedDialog = f.dialog->width();
    const int designedField = f.device()->width();
    f.settings.write(kPorts, QStringLiteral("Com2"), path);
    f.port()->setCurrentIndex(1);
    QCOMPARE(f.device()->currentText(), path);
    QCOMPARE(f.device()->toolTip(), path);
    QLineEdit* edit = f.device()->lineEdit();
    const int needed = edit->fontMetrics().horizontalAdvance(path);
    QCOMPARE(needed <= edit->width() - 4, whole);
    // the dialog grew as the field did, the field's right edge inside the tab strip
    QCOMPARE(f.dialog->width() - designedDialog, f.device()->width() - designedField);
    QVERIFY(f.dialog->width() <= designedDialog + 600);
    auto* tabs = f.dialog->findChild<QWidget*>(QStringLiteral("tabSettings"));
    QVERIFY(f.device()->mapTo(f.dialog.get(), QPoint(f.device()->width(), 0)).x() <=
            tabs->geometry().right());
    // back to a short device: back to the designed width
    f.port()->setCurrentIndex(0);
    QCOMPARE(f.dialog->width(), designedDialog);
}

QTEST_MAIN(PropertiesDeviceTest)
#include "tst_properties_device.moc"
