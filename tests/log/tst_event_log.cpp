// The event log on a scripted line: the lines of a routing session, the outcome of every kind
// of request, that no log output happens between a status frame and its answer, and the
// terminal output that QT_LOGGING_RULES turns on per category.

#include "EventLogCapture.h"
#include "LoadedLink.h"
#include "link/Requests.h"
#include "log/EventLog.h"
#include "log/Events.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>

using namespace rove;
using namespace rove::test;

namespace {

// The capture begins before the load, which opens the port.
struct SessionFixture : EventLogCapture, LoadedLink {};

// The router's state with destination d on source s on the given layers.
QByteArray Routed(int s, int d, bool video, bool audio1, bool audio2, bool locked = false) {
    RowBytes v{}, a1{}, a2{};
    RowFlags l{};
    const auto i = static_cast<std::size_t>(d);
    const auto source = static_cast<std::uint8_t>(s);
    if (video)
        v[i] = source;
    if (audio1)
        a1[i] = source;
    if (audio2)
        a2[i] = source;
    l[i] = locked;
    return StatusFrameOf(v, a1, a2, l);
}

// Every expected text appears as a line, in the order given (other lines may come between).
void ExpectInOrder(const QStringList& lines, const QStringList& expected) {
    qsizetype at = 0;
    for (const QString& text : expected) {
        while (at < lines.size() && lines.at(at) != text)
            ++at;
        QVERIFY2(at < lines.size(),
                 qPrintable(QStringLiteral("missing or out of order: \"%1\"\nin:\n%2")
                                .arg(text, lines.join(QLatin1Char('\n')))));
        ++at;
    }
}

QStringList gMessages;

void RecordMessage(QtMsgType, const QMessageLogContext& context, const QString& text) {
    gMessages << QString::fromLatin1(context.category) + QStringLiteral(" ") + text;
}

} // namespace

class EventLogTest : public QObject {
    Q_OBJECT
private slots:
    void routingSessionIsLogged();
    void requestsTheLinkDropsAreGivenUp();
    void locksAndUndo();
    void answerIsWrittenBeforeAnyLogOutput();
    void loggingRulesSendACategoryToTheTerminal();
    void lineFormat();
    void linesWaitForTheFlushDelay();
};

void EventLogTest::routingSessionIsLogged() {
    SessionFixture f;
    f.connect();
    RequestConnection(f.state, 5, 9);
    f.frame();                                 // not yet
    f.frame(Routed(5, 9, true, false, false)); // the router carries out the video first
    f.frame(Routed(5, 9, true, true, true));
    f.frame(Routed(5, 9, true, true, true));
    // the device goes away by itself, and the re-open timer finds it back
    f.line.refuseOpen = true;
    f.line.lose(QStringLiteral("the device was removed"));
    f.reopen.fire();
    f.line.refuseOpen = false;
    f.reopen.fire();
    const QStringList lines = f.lines();
    ExpectInOrder(lines,
                  {"link: Port opened: /dev/ttyS0", "link: Connected: /dev/ttyS0",
                   "requests: Route requested: source 6 to destination 10 (video, audio 1, "
                   "audio 2)",
                   "requests: Route confirmed: source 6 to destination 10 (video)",
                   "requests: Route confirmed: source 6 to destination 10 (audio 1, audio 2)",
                   "link: Line lost: /dev/ttyS0: the device was removed",
                   "link: Line re-opened: /dev/ttyS0"});
    QCOMPARE(lines.filter("Route confirmed").size(), 2); // each layer once
    // the same lines reached the sink, each with its time stamp
    const QString written = QString::fromUtf8(f.sink->text);
    QVERIFY(written.contains(QRegularExpression(
        R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} requests: Route requested: source 6 to destination 10)",
        QRegularExpression::MultilineOption)));
    QVERIFY(written.endsWith('\n'));
}

void EventLogTest::requestsTheLinkDropsAreGivenUp() {
    SessionFixture f;
    f.connect();
    f.state.Audio2Enabled = false;
    RequestConnection(f.state, 2, 0);
    f.state.Audio2Enabled = true;
    f.system.fire();     // the router falls silent
    f.link.togglePort(); // the operator closes the port, and opens it again: it refuses
    f.line.refuseOpen = true;
    f.line.refusalDetail = QStringLiteral("\n\nCheck the adapter.");
    f.link.togglePort();
    const QStringList lines = f.lines();
    ExpectInOrder(lines, {"requests: Route requested: source 3 to destination 1 (video, audio 1)",
                          "link: Waiting for the router: /dev/ttyS0",
                          "requests: Route given up: source 3 to destination 1 (video, audio 1)",
                          "link: Port closed: /dev/ttyS0"});
    // the refusal's message of two paragraphs is one line, without a written-out line break
    QCOMPARE(lines.last(),
             "errors: Port /dev/ttyS0 refused: cannot open /dev/ttyS0 / Check the adapter.");
}

void EventLogTest::locksAndUndo() {
    SessionFixture f;
    f.connect();
    ToggleLockRequest(f.state, 3);
    f.frame(Routed(0, 3, false, false, false, true)); // the router reports the lock
    ToggleLockRequest(f.state, 3);
    ToggleLockRequest(f.state, 3); // changed the mind: withdrawn
    QVERIFY(RequestUndo(f.state, 7));
    for (int n = 0; n < kUndoFrames; ++n)
        f.frame(Routed(0, 3, false, false, false, true));
    ToggleLockRequest(f.state, 3);
    f.frame(ZeroStatusFrame()); // unlocked
    QVERIFY(RequestUndo(f.state, 8));
    f.system.fire(); // before the undo went out in full
    ExpectInOrder(
        f.lines(),
        {"requests: Lock requested: destination 4", "requests: Lock confirmed: destination 4",
         "requests: Unlock requested: destination 4",
         "requests: Lock toggle withdrawn: destination 4",
         "requests: Undo requested: destination 8", "requests: Undo sent: destination 8",
         "requests: Unlock requested: destination 4", "requests: Unlock confirmed: destination 4",
         "requests: Undo requested: destination 9", "requests: Undo given up: destination 9"});
}

void EventLogTest::answerIsWrittenBeforeAnyLogOutput() {
    SessionFixture f;
    f.connect();
    RequestConnection(f.state, 5, 9);
    f.lines(); // everything so far is out
    // at every output of the log, the answer to the frame has to be on the line already
    QLoggingCategory::setFilterRules(QStringLiteral("rove.*.info=true"));
    gMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(RecordMessage);
    QList<qsizetype> answersAtOutput;
    f.sink->onAppend = [&] { answersAtOutput << f.line.written.size(); };
    const int appendsBefore = f.sink->appends;
    const qsizetype answersBefore = f.line.written.size();

    f.frame(Routed(5, 9, true, true, true)); // confirms the request: something to log
    const bool outputDuringTheEvent = f.sink->appends != appendsBefore || !gMessages.isEmpty();
    const qsizetype answersAfterEvent = f.line.written.size();
    const QStringList lines = f.lines(); // now the log writes
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    QVERIFY(!outputDuringTheEvent);
    QCOMPARE(answersAfterEvent, answersBefore + 1);
    QCOMPARE(answersAtOutput, QList<qsizetype>{answersBefore + 1});
    QVERIFY(lines.contains("requests: Route confirmed: source 6 to destination 10 (video, audio 1, "
                           "audio 2)"));
    QVERIFY(!gMessages.isEmpty());
}

void EventLogTest::loggingRulesSendACategoryToTheTerminal() {
    EventLogCapture log;
    QLoggingCategory::setFilterRules(QStringLiteral("rove.link.info=true"));
    gMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(RecordMessage);
    EventLog::instance().record(lcLink(), QStringLiteral("Connected: /dev/ttyUSB0"));
    EventLog::instance().record(lcFiles(), QStringLiteral("Routing file saved: /tmp/a.sav"));
    EventLog::instance().flush();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    QCOMPARE(gMessages, QStringList{"rove.link Connected: /dev/ttyUSB0"});
    // the file holds every category
    QCOMPARE(log.sink->text.count('\n'), 2);
    QVERIFY(log.sink->text.contains("files: Routing file saved: /tmp/a.sav"));
}

void EventLogTest::lineFormat() {
    const QDateTime time(QDate(2026, 5, 4), QTime(10, 11, 12, 345));
    QCOMPARE(EventLogLine(time, lcErrors(), QStringLiteral("Cannot open <a & b>.sav\nreason")),
             QStringLiteral("2026-05-04 10:11:12.345 errors: Cannot open <a & b>.sav\\nreason"));
    QCOMPARE(EventLogCapture::kStampLength, QStringLiteral("2026-05-04 10:11:12.345 ").size());
}

void EventLogTest::linesWaitForTheFlushDelay() {
    EventLogCapture capture;
    EventLog& log = EventLog::instance();
    log.setFlushDelay(300);
    const QLoggingCategory category("rove.test");
    log.record(category, QStringLiteral("first"));
    QCoreApplication::processEvents();
    log.record(category, QStringLiteral("second"));
    QCoreApplication::processEvents();
    QCOMPARE(capture.sink->appends, 0);     // not after each event
    QTRY_COMPARE(capture.sink->appends, 1); // both at once when the delay is over
    QVERIFY(capture.sink->text.contains("first") && capture.sink->text.contains("second"));
    log.setFlushDelay(0);
    log.record(category, QStringLiteral("third"));
    QCoreApplication::processEvents();
    QCOMPARE(capture.sink->appends, 2);
}

QTEST_GUILESS_MAIN(EventLogTest)
#include "tst_event_log.moc"
