// The real serial line: the fixed line settings on a pseudo-terminal, and the error texts of a
// port that cannot be opened.

#include "PseudoTerminal.h"
#include "link/QtSerialLine.h"

#include <QTest>
#include <memory>
#include <unistd.h>

using namespace rove;
using rove::test::PseudoTerminal;

class SerialLineTest : public QObject {
    Q_OBJECT
private slots:
    void opensAPseudoTerminalAndCarriesBytes();
    void wakesWhenTheCharactersAskedForAreIn();
    void missingDeviceNamesTheDeviceAndTheReason();
    void portInUseIsRefusedWithAdvice();
    void vanishedDeviceGivesTheReasonThatEndedIt();
    void errorTexts_data();
    void errorTexts();
};

void SerialLineTest::opensAPseudoTerminalAndCarriesBytes() {
    PseudoTerminal pty;
    QVERIFY(!pty.slave.isEmpty());
    QtSerialLine line;
    line.setDevice(pty.slave);
    QVERIFY2(line.setOpen(true), qPrintable(line.errorText()));
    QVERIFY(line.isOpen());
    int readyReads = 0;
    line.onReadyRead = [&] { ++readyReads; };

    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i); // every value, zero included, passes unchanged
    QCOMPARE(::write(pty.master, all.constData(), size_t(all.size())), ssize_t(all.size()));
    QTRY_COMPARE(line.bytesWaiting(), qint64(256));
    QVERIFY(readyReads > 0);
    QCOMPARE(line.readAll(), all);

    line.write(all);
    QTRY_COMPARE(line.outputCount(), qint64(0));
    QByteArray echoed(256, '\0');
    qsizetype got = 0;
    QTRY_VERIFY((got += std::max<ssize_t>(
                     0, ::read(pty.master, echoed.data() + got, size_t(256 - got)))) == 256);
    QCOMPARE(echoed, all);

    QVERIFY(line.setOpen(false));
    QVERIFY(!line.isOpen());
}

void SerialLineTest::wakesWhenTheCharactersAskedForAreIn() {
    PseudoTerminal pty;
    QVERIFY(!pty.slave.isEmpty());
    QtSerialLine line;
    line.setDevice(pty.slave);
    QVERIFY2(line.setOpen(true), qPrintable(line.errorText()));
    int readyReads = 0;
    line.onReadyRead = [&] { ++readyReads; };

    // a frame's worth asked for: the first 200 characters wake nobody, the rest do, and one
    // read takes all of them (the terminal hands out 64 at a time)
    line.wakeAfter(291);
    const QByteArray frame(291, char(0x85));
    QCOMPARE(::write(pty.master, frame.constData(), 200), ssize_t(200));
    QTest::qWait(100);
    QCOMPARE(readyReads, 0);
    QCOMPARE(::write(pty.master, frame.constData() + 200, 91), ssize_t(91));
    QTRY_VERIFY(readyReads > 0);
    QCOMPARE(line.readAll(), frame);

    // one character asked for: each wakes the reader again, as without the hint
    line.wakeAfter(1);
    readyReads = 0;
    QCOMPARE(::write(pty.master, "\x81", 1), ssize_t(1));
    QTRY_VERIFY(readyReads > 0);
    QCOMPARE(line.readAll(), QByteArray("\x81"));
    line.wakeAfter(0); // nothing can be needed: the same as one
    readyReads = 0;
    QCOMPARE(::write(pty.master, "\x82", 1), ssize_t(1));
    QTRY_VERIFY(readyReads > 0);
    QCOMPARE(line.readAll(), QByteArray("\x82"));
}

void SerialLineTest::missingDeviceNamesTheDeviceAndTheReason() {
    QtSerialLine line;
    line.setDevice(QStringLiteral("/dev/rove-vodev-no-such-port"));
    QVERIFY(!line.setOpen(true));
    QVERIFY(!line.isOpen());
    QVERIFY(line.errorText().contains(QStringLiteral("/dev/rove-vodev-no-such-port")));
    QVERIFY(line.errorText().size() > 60); // a reason and a hint, not just the name
    QVERIFY(!line.openFailedBusy());
}

void SerialLineTest::portInUseIsRefusedWithAdvice() {
    PseudoTerminal pty;
    QtSerialLine first;
    first.setDevice(pty.slave);
    QVERIFY(first.setOpen(true));
    QtSerialLine second;
    second.setDevice(pty.slave);
    QVERIFY(!second.setOpen(true));
    QVERIFY(second.errorText().contains(pty.slave));
    QVERIFY(second.errorText().contains(QStringLiteral("in use")));
    QVERIFY(second.openFailedBusy()); // tried again by the link, not a box
    QVERIFY(first.isOpen());
}

void SerialLineTest::vanishedDeviceGivesTheReasonThatEndedIt() {
    auto pty = std::make_unique<PseudoTerminal>();
    const QString device = pty->slave;
    QtSerialLine line;
    line.setDevice(device);
    QVERIFY2(line.setOpen(true), qPrintable(line.errorText()));
    // an earlier call leaves an error code behind: a second open that is refused
    QtSerialLine second;
    second.setDevice(device);
    QVERIFY(!second.setOpen(true));
    QStringList reasons;
    line.onLost = [&](const QString& reason) { reasons.append(reason); };

    pty.reset(); // the router's end goes away
    QTRY_COMPARE_WITH_TIMEOUT(reasons.size(), 1, 3000);
    QVERIFY(!line.isOpen());
    QVERIFY2(!reasons[0].contains(QStringLiteral("File exists")), qPrintable(reasons[0]));
    QVERIFY2(reasons[0] == QStringLiteral("the device hung up") ||
                 reasons[0] == QStringLiteral("the device was removed") ||
                 reasons[0] == QStringLiteral("the device ended the line") ||
                 reasons[0] == QStringLiteral("Input/output error"),
             qPrintable(reasons[0]));
}

void SerialLineTest::errorTexts_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("mustContain");
    QTest::newRow("permission") << int(QSerialPort::PermissionError) << "dialout";
    QTest::newRow("missing") << int(QSerialPort::DeviceNotFoundError) << "Properties";
    QTest::newRow("other") << int(QSerialPort::OpenError) << "reason given";
}

void SerialLineTest::errorTexts() {
    QFETCH(int, error);
    QFETCH(QString, mustContain);
    const QString text =
        PortOpenErrorText(QStringLiteral("/dev/ttyS4"), QSerialPort::SerialPortError(error),
                          QStringLiteral("reason given"));
    QVERIFY(text.contains(QStringLiteral("/dev/ttyS4")));
    QVERIFY(text.contains(QStringLiteral("reason given")));
    QVERIFY2(text.contains(mustContain), qPrintable(text));
}

QTEST_GUILESS_MAIN(SerialLineTest)
#include "tst_serial_line.moc"
