// The real serial line on a pseudo-terminal: a command frame written by the link is on the line
// when write returns, before the event loop runs again (and so before the window repaints).

#include "link/QtSerialLine.h"

#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

using namespace rove;

class SerialLineWriteTest : public QObject {
    Q_OBJECT
private slots:
    void writtenBlockLeavesAtOnce();
};

void SerialLineWriteTest::writtenBlockLeavesAtOnce() {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        QSKIP("no pseudo-terminals here");
    QtSerialLine line;
    line.setDevice(QString::fromLocal8Bit(::ptsname(master)));
    QVERIFY2(line.setOpen(true), qPrintable(line.errorText()));

    QByteArray frame(291, char(128));
    frame[0] = char(31);
    line.write(frame);
    QCOMPARE(line.outputCount(), 0);
    // no event loop runs while the test waits here: only a block already sent arrives
    QByteArray received;
    while (received.size() < frame.size()) {
        pollfd readable{master, POLLIN, 0};
        if (::poll(&readable, 1, 2000) != 1)
            break;
        char chunk[512];
        const ssize_t n = ::read(master, chunk, sizeof chunk);
        if (n <= 0)
            break;
        received.append(chunk, static_cast<qsizetype>(n));
    }
    QCOMPARE(received, frame);

    line.setOpen(false);
    ::close(master);
}

QTEST_GUILESS_MAIN(SerialLineWriteTest)
#include "tst_serial_line_write.moc"
