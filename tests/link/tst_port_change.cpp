// The port change of the properties dialog and the save command's request for an open port.

#include "LinkFakes.h"
#include "settings/SettingsStore.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace rove;
using namespace rove::test;

namespace {

// A line on which some devices are missing, and that remembers every open and close.
class DeviceLine final : public SerialLine {
public:
    // setDevice only records the name, so a changed port shows up in events solely through the
    // open and close calls that follow it.
    void setDevice(const QString& d) override { device_ = d; }
    QString device() const override { return device_; }
    // The attempt is logged before the missing check, so a refused open still appears in events. A
    // refusal leaves open_ as it was and sets the error text; closing never fails.
    bool setOpen(bool open) override {
        events.append((open ? QStringLiteral("open ") : QStringLiteral("close ")) + device_);
        if (open && missing.contains(device_)) {
            error_ = device_ + QStringLiteral(" is missing");
            return false;
        }
        open_ = open;
        return true;
    }
    bool isOpen() const override { return open_; }
    QString errorText() const override { return error_; }
    qint64 bytesWaiting() const override { return 0; }
    QByteArray readAll() override { return {}; }
    qint64 outputCount() const override { return 0; }
    void write(const QByteArray&) override {}

    // Devices whose open is refused, with "<device> is missing" as the error text.
    QSet<QString> missing;
    // Each open or close attempt in call order, as "open <device>" or "close <device>", refused
    // ones included.
    QStringList events;

private:
    QString device_;
    QString error_;
    bool open_ = false;
};

// The link on port 2 ("/dev/ttyS1"), open or closed, with nothing recorded yet.
struct PortFixture : LinkOnLine<DeviceLine> {
    // The line is opened directly rather than through the link, and events are cleared afterwards,
    // so each test sees only the calls its own step causes.
    explicit PortFixture(bool open) {
        link.setPortNumber(2, nullptr);
        if (open)
            line.setOpen(true);
        line.events.clear();
    }
};

} // namespace

class PortChangeTest : public QObject {
    Q_OBJECT
private slots:
    void samePortLeavesThePortAlone_data();
    void samePortLeavesThePortAlone();
    void otherPortIsOpenedAfterwards_data();
    void otherPortIsOpenedAfterwards();
    void portThatFailsReopensTheOldOne();
    void portNumberOutsideTheListIsRefused();
    void deviceComesFromTheSettings();
    void ensurePortOpenOpensOnlyAClosedPortAndStaysQuiet();
};

void PortChangeTest::samePortLeavesThePortAlone_data() {
    QTest::addColumn<bool>("open");
    QTest::newRow("open") << true;
    QTest::newRow("closed by the operator") << false;
}

void PortChangeTest::samePortLeavesThePortAlone() {
    QFETCH(bool, open);
    PortFixture f(open);
    QString error;
    // Asking for the port already in use succeeds without any open or close, so a port the
    // operator closed stays closed and the view receives no check-mark update.
    QVERIFY(f.link.changePort(2, nullptr, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(f.line.isOpen(), open);
    QVERIFY(f.line.events.isEmpty());
    QVERIFY(f.view.portOpen.isEmpty());
}

void PortChangeTest::otherPortIsOpenedAfterwards_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("was open") << true
                              << QStringList{QStringLiteral("close /dev/ttyS1"),
                                             QStringLiteral("open /dev/ttyS4")};
    // From a closed port there is nothing to close; port 5 maps to /dev/ttyS4 and is opened
    // whatever the old state was.
    QTest::newRow("was closed") << false << QStringList{QStringLiteral("open /dev/ttyS4")};
}

void PortChangeTest::otherPortIsOpenedAfterwards() {
    QFETCH(bool, open);
    QFETCH(QStringList, events);
    PortFixture f(open);
    QString error;
    QVERIFY(f.link.changePort(5, nullptr, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(f.link.portNumber(), 5);
    QVERIFY(f.line.isOpen());
    QCOMPARE(f.line.events, events);
    // One update, for the new port's successful open.
    QCOMPARE(f.view.portOpen, QList<bool>{true}); // the check mark of "Port &Open"
    QVERIFY(f.view.errors.isEmpty());
}

void PortChangeTest::portThatFailsReopensTheOldOne() {
    PortFixture f(true);
    f.line.missing.insert(QStringLiteral("/dev/ttyS6"));
    QString error;
    // Port 7 (/dev/ttyS6) is refused, so the link closes ttyS1, fails on ttyS6, then reopens ttyS1
    // and restores port number 2; the error text is the line's own errorText.
    QVERIFY(!f.link.changePort(7, nullptr, &error));
    QCOMPARE(error, QStringLiteral("/dev/ttyS6 is missing"));
    QCOMPARE(f.link.portNumber(), 2);
    QCOMPARE(f.line.device(), QStringLiteral("/dev/ttyS1"));
    QVERIFY(f.line.isOpen());
    QCOMPARE(f.line.events,
             (QStringList{QStringLiteral("close /dev/ttyS1"), QStringLiteral("open /dev/ttyS6"),
                          QStringLiteral("open /dev/ttyS1")}));
    // the caller shows the error once; the link's own warning box stays out of it
    QVERIFY(f.view.errors.isEmpty());
    // The single true comes from reopening the old port, not from the refused one.
    QCOMPARE(f.view.portOpen, QList<bool>{true});
}

void PortChangeTest::portNumberOutsideTheListIsRefused() {
    PortFixture f(true);
    QString error;
    // Port 17 is refused with an error naming "Com17", and the port number, device and open state
    // are left as they were.
    QVERIFY(!f.link.changePort(17, nullptr, &error));
    QVERIFY(error.contains(QStringLiteral("Com17")));
    QCOMPARE(f.link.portNumber(), 2);
    QCOMPARE(f.line.device(), QStringLiteral("/dev/ttyS1"));
    QVERIFY(f.line.isOpen());
}

void PortChangeTest::deviceComesFromTheSettings() {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
    // An entry under "Ports" with key "Com3" supplies the device used for port 3 instead of the
    // default name.
    settings.write(QStringLiteral("Ports"), QStringLiteral("Com3"), QStringLiteral("/dev/pts/9"));
    PortFixture f(false);
    // A null error pointer must be accepted when no error text is wanted.
    QVERIFY(f.link.changePort(3, &settings, nullptr));
    QCOMPARE(f.line.device(), QStringLiteral("/dev/pts/9"));
    QVERIFY(f.line.isOpen());
}

void PortChangeTest::ensurePortOpenOpensOnlyAClosedPortAndStaysQuiet() {
    PortFixture f(true);
    // An already open port gets no open call at all.
    f.link.ensurePortOpen();
    QVERIFY(f.line.events.isEmpty());

    PortFixture closed(false);
    closed.link.ensurePortOpen();
    QVERIFY(closed.line.isOpen());
    QCOMPARE(closed.view.portOpen, QList<bool>{true});

    PortFixture refused(false);
    refused.line.missing.insert(QStringLiteral("/dev/ttyS1"));
    refused.link.ensurePortOpen();
    QVERIFY(!refused.line.isOpen());
    // portOpen still receives false, so the check mark matches the refused open.
    QVERIFY(refused.view.errors.isEmpty()); // a failure here is not reported
    QCOMPARE(refused.view.portOpen, QList<bool>{false});
}

QTEST_GUILESS_MAIN(PortChangeTest)
#include "tst_port_change.moc"
