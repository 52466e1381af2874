// Refused requests are never silent: undo or a connection on a locked destination, and a
// request while the router is not connected, are told in the status line for a few seconds and
// recorded in the event log; nothing reaches the request state.

#include "../log/EventLogCapture.h"
#include "RoutingFixture.h"

#include <QTimer>
#include <QToolButton>

using namespace rove;
using namespace rove::test;

namespace {

enum class Request { Undo, Offer, Lock, ConfirmAfterLock };

} // namespace

class RefusalsTest : public QObject {
    Q_OBJECT
private slots:
    void toldAndRecorded_data();
    void toldAndRecorded();
    void aGrantedRequestTellsNothing();
};

void RefusalsTest::toldAndRecorded_data() {
    QTest::addColumn<Request>("request");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("told");
    const QString locked = QStringLiteral("Destination 10 \"Studio B\" is locked: ");
    QTest::newRow("undo on a locked destination")
        << Request::Undo << true << locked + QStringLiteral("undo refused");
    QTest::newRow("connection offer on a locked destination")
        << Request::Offer << true << locked + QStringLiteral("connection refused");
    QTest::newRow("destination locked while Make Connection is open")
        << Request::ConfirmAfterLock << true << locked + QStringLiteral("connection refused");
    QTest::newRow("connection offer while not connected")
        << Request::Offer << false
        << QStringLiteral("The router is not connected: connection refused");
    QTest::newRow("undo while not connected")
        << Request::Undo << false << QStringLiteral("The router is not connected: undo refused");
    QTest::newRow("lock while not connected")
        << Request::Lock << false << QStringLiteral("The router is not connected: lock refused");
}

void RefusalsTest::toldAndRecorded() {
    QFETCH(Request, request);
    QFETCH(bool, connected);
    QFETCH(QString, told);
    RoutingFixture f;
    QVERIFY(f.settings->write("Properties", "Dest  9 Name", "Studio B"));
    FormMainWindow& w = f.startConnected(request == Request::ConfirmAfterLock ? ZeroStatusFrame()
                                                                              : FrameLocking(9));
    f.choose(5, 9);
    if (request == Request::ConfirmAfterLock) {
        w.OfferConnection();
        QVERIFY(w.linkDialog());
        f.frame(FrameLocking(9)); // the router reports the lock while the dialog is open
    }
    if (!connected)
        f.silence();
    QVERIFY(f.link.link.connectedShown() == connected);
    const QString normal = w.statusLineText();
    const CrosspointState before = f.link.state;
    EventLogCapture log;

    switch (request) {
    case Request::Undo:
        qobject_cast<QToolButton*>(f.element("CommandDestinationUndo", 9))->click();
        break;
    case Request::Lock:
        qobject_cast<QToolButton*>(f.element("CommandDestinationLock", 9))->click();
        break;
    case Request::Offer:
        w.OfferConnection();
        break;
    case Request::ConfirmAfterLock:
        QTest::mouseClick(f.dialogButton("Command1"), Qt::LeftButton);
        break;
    }

    // told in the status line, recorded in the log; nothing requested
    QCOMPARE(w.statusLineText(), told);
    QCOMPARE(f.find<QLabel>(QStringLiteral("StatusLine"))->text(), told);
    QVERIFY2(log.lines().contains(QStringLiteral("requests: Refused: ") + told),
             qPrintable(log.lines().join(QLatin1Char('\n'))));
    f.verifyNoNewRequests(before);
    QCOMPARE(f.link.state.UndoCountdown, before.UndoCountdown);
    QCOMPARE(f.link.state.LockRequest, before.LockRequest);
    QTRY_VERIFY(!w.linkDialog());

    // for a few seconds; then the line shows the chosen pair again
    auto* timer = w.findChild<QTimer*>(QStringLiteral("NoticeTimer"));
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), FormMainWindow::kNoticeMs);
    QVERIFY(FormMainWindow::kNoticeMs >= 3000 && FormMainWindow::kNoticeMs <= 6000);
    f.frame(connected ? FrameLocking(9) : ZeroStatusFrame()); // a refresh keeps the notice
    QCOMPARE(w.statusLineText(), told);
    timer->start(1);
    QTRY_VERIFY(w.statusLineText() != told);
    QCOMPARE(w.statusLineText(), normal);
    QVERIFY(normal.startsWith(QStringLiteral("Destination 10 \"Studio B\": ")));
}

void RefusalsTest::aGrantedRequestTellsNothing() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected();
    f.choose(5, 9);
    const QString normal = w.statusLineText();
    EventLogCapture log;
    qobject_cast<QToolButton*>(f.element("CommandDestinationUndo", 9))->click();
    QCOMPARE(f.link.state.UndoCountdown[9], 5);
    QCOMPARE(w.statusLineText(), normal);
    QVERIFY(!log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("Refused")));
}

QTEST_MAIN(RefusalsTest)
#include "tst_refusals.moc"
