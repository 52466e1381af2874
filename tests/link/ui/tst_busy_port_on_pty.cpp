// A second program on a busy port: the simulator's pseudo-terminal is held by the test, as another
// program holds a port. The application must say in its main window that the port is busy, with
// no box that stops the operator, try it again about once a second, and open it and connect by
// itself once the other program lets go.

#include "RealLink.h"
#include "RecordingSink.h"
#include "SimulatorProcess.h"
#include "matrix/FormMainWindow.h"

#include <QAction>
#include <QLabel>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

using namespace rove;
using namespace rove::test;

class BusyPortOnPtyTest : public QObject {
    Q_OBJECT
private slots:
    void busyPortIsSaidAndTakenOnceFree();
};

void BusyPortOnPtyTest::busyPortIsSaidAndTakenOnceFree() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("router"));
    SimulatorProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--link"), path}), qPrintable(sim.errorText()));

    // the other program: it opens the port first, exclusively
    QSerialPort other;
    other.setPortName(path);
    QVERIFY2(other.open(QIODevice::ReadWrite), qPrintable(other.errorString()));

    RealLink app(path);
    RecordingSink messages;
    FormMainWindow window(app.link, app.settings, messages);
    window.show();
    QVERIFY(!app.line.isOpen());
    QVERIFY2(messages.warnings.isEmpty(), qPrintable(messages.warnings.join('\n')));
    auto* note = window.findChild<QLabel*>(QStringLiteral("LabelLinkMessage"));
    QVERIFY(note);
    QVERIFY(note->isVisible());
    QCOMPARE(note->toolTip(), path + QStringLiteral(" is busy (in use by another program); "
                                                    "retrying"));
    QVERIFY(!window.findChild<QAction*>(QStringLiteral("mnuOpen"))->isChecked());
    QVERIFY(app.link.reopening());

    // a while later it is still busy, and still no box
    QTest::qWait(1500);
    QVERIFY(!app.line.isOpen());
    QVERIFY(note->isVisible());
    QVERIFY(messages.warnings.isEmpty());

    other.close(); // the other program lets go
    QTRY_VERIFY_WITH_TIMEOUT(app.line.isOpen(), 3000);
    QVERIFY(!note->isVisible());
    QVERIFY(window.findChild<QAction*>(QStringLiteral("mnuOpen"))->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(app.link.isConnected(), 5000);
    QVERIFY(messages.warnings.isEmpty());
}

QTEST_MAIN(BusyPortOnPtyTest)
#include "tst_busy_port_on_pty.moc"
