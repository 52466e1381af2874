// When the receive step runs: characters are collected as they arrive, and a frame is framed,
// decoded and answered on the arrival that completes it, whatever the size of the pieces the line
// delivers and wherever in a frame the port was opened.

#include "LinkFakes.h"
#include "link/Framing.h"

#include <QTest>
#include <algorithm>
#include <cstdint>
#include <vector>

using namespace rove;
using namespace rove::test;

namespace {

// The router's wire: frame k reports source k % 64 for destination 0 on layer 1.
QByteArray WireFrame(int k) {
    RowBytes v{};
    v[0] = std::uint8_t(k % 64);
    return OnWire(StatusFrameOf(v, {}, {}));
}

// The last 'tail' characters of a frame (no marker among them for tail < 291).
QByteArray FrameTail(int tail) {
    return WireFrame(63).right(tail);
}

struct ConnectedLink : LinkFixture {
    ConnectedLink() {
        load();
        powerOn.fire();
        for (int n = 0; n < 3; ++n)
            line.receive(OnWire(ZeroStatusFrame()));
    }
};

// Virtual time for the timers: a tick is delivered when the clock passes its deadline.
class VirtualClock;

class ClockedTimer final : public LinkTimer {
public:
    ClockedTimer(VirtualClock& clock, int intervalMs)
        : clock_(clock), intervalUs_(intervalMs * 1000) {}
    void start() override;
    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }
    int intervalMs() const override { return int(intervalUs_ / 1000); }

    qint64 deadlineUs = 0;

private:
    friend class VirtualClock;
    VirtualClock& clock_;
    qint64 intervalUs_;
    bool running_ = false;
};

class VirtualClock {
public:
    qint64 nowUs = 0;
    std::vector<ClockedTimer*> timers;

    // Delivers every tick that falls due up to t, in deadline order, then stands at t.
    void advanceTo(qint64 t) {
        for (;;) {
            ClockedTimer* next = nullptr;
            for (ClockedTimer* timer : timers) {
                if (timer->running_ && timer->deadlineUs <= t &&
                    (!next || timer->deadlineUs < next->deadlineUs))
                    next = timer;
            }
            if (!next)
                break;
            nowUs = next->deadlineUs;
            next->deadlineUs += next->intervalUs_; // a repeating timer goes on unless stopped
            if (next->onTick)
                next->onTick();
        }
        nowUs = t;
    }
};

void ClockedTimer::start() {
    running_ = true;
    deadlineUs = clock_.nowUs + intervalUs_;
}

// The link on a scripted line with timers on virtual time, loaded at time 0.
struct TimedLink {
    VirtualClock clock;
    CrosspointState state;
    PanelState panel;
    FakeSerialLine line;
    ClockedTimer powerOn{clock, kPowerOnIntervalMs};
    ClockedTimer system{clock, kSystemIntervalMs};
    ClockedTimer packetReady{clock, kPacketReadyIntervalMs};
    ClockedTimer loadDelay{clock, kLoadDelayIntervalMs};
    ClockedTimer reopen{clock, kReopenIntervalMs};
    RouterLink link{state, panel, line,
                    LinkTimers{powerOn, system, packetReady, loadDelay, reopen}};

    TimedLink() {
        clock.timers = {&powerOn, &system, &packetReady, &loadDelay, &reopen};
        powerOn.start();
        system.start();
        link.DecodeStatusFrame(QByteArray(290, char(128)));
        link.setUpPort(nullptr);
    }
};

// 38 400 baud, 11 bits a character: when the last bit of the n-th character (1-based) is in.
qint64 CharacterArrivalUs(qint64 n) {
    return n * 11 * 1'000'000 / 38'400;
}

} // namespace

class ReceiveTimingTest : public QObject {
    Q_OBJECT
private slots:
    void everyFrameIsAnsweredOnItsLastCharacter_data();
    void everyFrameIsAnsweredOnItsLastCharacter();
    void portOpenedMidFrameAcceptsTheFirstCompleteFrame_data();
    void portOpenedMidFrameAcceptsTheFirstCompleteFrame();
    void framingRulesHoldOnTheLink_data();
    void framingRulesHoldOnTheLink();
    void connectsWithinOneAndAHalfSecondsFromAnyPhase_data();
    void connectsWithinOneAndAHalfSecondsFromAnyPhase();
};

void ReceiveTimingTest::everyFrameIsAnsweredOnItsLastCharacter_data() {
    QTest::addColumn<int>("chunk");
    for (int chunk = 1; chunk <= 64; ++chunk)
        QTest::addRow("%d characters an arrival", chunk) << chunk;
}

void ReceiveTimingTest::everyFrameIsAnsweredOnItsLastCharacter() {
    QFETCH(int, chunk);
    ConnectedLink f;
    constexpr int kFrames = 5;
    // every starting phase: the port opened 'tail' characters before the end of a frame
    for (int tail = 0; tail <= 290; ++tail) {
        QByteArray stream = FrameTail(tail);
        std::vector<qsizetype> frameEnds;
        for (int k = 0; k < kFrames; ++k) {
            stream += WireFrame(k);
            frameEnds.push_back(stream.size());
        }
        std::size_t nextEnd = 0;
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            const qsizetype end = std::min(stream.size(), at + chunk);
            const qsizetype before = f.line.written.size();
            f.line.receive(stream.mid(at, end - at));
            const bool completes = nextEnd < frameEnds.size() && frameEnds[nextEnd] <= end;
            if (!completes) {
                QVERIFY2(
                    f.line.written.size() == before,
                    qPrintable(QStringLiteral("answered early at %1, tail %2").arg(end).arg(tail)));
                continue;
            }
            // answered in this very arrival, with the sources of the frame it completed
            QVERIFY2(
                f.line.written.size() == before + 1,
                qPrintable(QStringLiteral("frame %1 unanswered, tail %2").arg(nextEnd).arg(tail)));
            QCOMPARE(std::uint8_t(f.line.written.last()[1]), std::uint8_t(128 + nextEnd));
            ++nextEnd;
        }
        QCOMPARE(nextEnd, frameEnds.size());
        QVERIFY(f.state.RxBuffer.isEmpty());
    }
}

void ReceiveTimingTest::portOpenedMidFrameAcceptsTheFirstCompleteFrame_data() {
    QTest::addColumn<int>("tail");
    for (int tail : {0, 1, 8, 145, 282, 289, 290})
        QTest::addRow("%d characters of a frame first", tail) << tail;
}

void ReceiveTimingTest::portOpenedMidFrameAcceptsTheFirstCompleteFrame() {
    QFETCH(int, tail);
    LinkFixture f;
    f.load();
    f.powerOn.fire(); // counting: an accepted frame is decoded
    const qsizetype refreshes = f.view.refreshes.size();
    const QByteArray stream = FrameTail(tail) + OnWire(ZeroStatusFrame());
    qsizetype at = 0;
    for (; stream.size() - at > 7; at += 7)
        f.line.receive(stream.mid(at, 7));
    QCOMPARE(f.view.refreshes.size(), refreshes); // nothing complete yet
    f.line.receive(stream.mid(at));               // the frame's last characters
    QCOMPARE(f.view.refreshes.size(), refreshes + 1);
    QVERIFY(f.system.isRunning()); // the accepted frame fed the watchdog
    QCOMPARE(f.state.StableFrameCount, 1);
    QVERIFY(f.state.RxBuffer.isEmpty());
}

void ReceiveTimingTest::framingRulesHoldOnTheLink_data() {
    QTest::addColumn<QList<QByteArray>>("arrivals");
    QTest::addColumn<int>("answers");
    QTest::addColumn<int>("lastSource"); // layer-1 source of destination 0 in the last answer
    QTest::addColumn<int>("left");       // characters left in RxBuffer

    QTest::newRow("two frames in one arrival: only the second is answered")
        << QList<QByteArray>{WireFrame(1) + WireFrame(2)} << 1 << 2 << 0;
    QTest::newRow("an arrival with a frame and the start of the next")
        << QList<QByteArray>{WireFrame(1) + WireFrame(2).left(40)} << 1 << 1 << 40;
    QTest::newRow("290 characters of noise wait for more")
        << QList<QByteArray>{QByteArray(290, char(0x80))} << 0 << -1 << 290;
    // the answer window of the last accepted frame is open: the noise event answers it again
    QTest::newRow("291 characters of noise are discarded")
        << QList<QByteArray>{QByteArray(291, char(0x80))} << 1 << 0 << 0;
    QTest::newRow("8 characters, then a frame in pieces")
        << QList<QByteArray>{FrameTail(8) + WireFrame(3).left(283), WireFrame(3).mid(283)} << 1 << 3
        << 0;
    QByteArray disturbed = WireFrame(4);
    disturbed[100] = kFrameMarker;
    // cut and rejected, but the answer window of the last accepted frame is open
    QTest::newRow("a marker inside a frame: its block is cut and rejected")
        << QList<QByteArray>{disturbed} << 1 << 4 << 0;
}

void ReceiveTimingTest::framingRulesHoldOnTheLink() {
    QFETCH(QList<QByteArray>, arrivals);
    QFETCH(int, answers);
    QFETCH(int, lastSource);
    QFETCH(int, left);
    ConnectedLink f;
    const qsizetype before = f.line.written.size();
    for (const QByteArray& arrival : arrivals)
        f.line.receive(arrival);
    QCOMPARE(int(f.line.written.size() - before), answers);
    if (lastSource >= 0)
        QCOMPARE(int(std::uint8_t(f.line.written.last()[1])), 128 + lastSource);
    QCOMPARE(int(f.state.RxBuffer.size()), left);
}

void ReceiveTimingTest::connectsWithinOneAndAHalfSecondsFromAnyPhase_data() {
    QTest::addColumn<int>("charsPerArrival"); // 0: what 2 ms of line time brings
    QTest::newRow("one character an arrival") << 1;
    QTest::newRow("what arrived every 2 ms") << 0;
    QTest::newRow("64 characters an arrival") << 64;
}

void ReceiveTimingTest::connectsWithinOneAndAHalfSecondsFromAnyPhase() {
    QFETCH(int, charsPerArrival);
    // a router that reports source 0 everywhere and never changes, the port opened 'phase'
    // characters into one of its frames
    const QByteArray frame = OnWire(ZeroStatusFrame());
    qint64 slowestUs = 0;
    for (int phase = 0; phase < frame.size(); ++phase) {
        TimedLink t;
        qint64 sent = 0; // characters delivered so far
        qint64 connectedAtUs = -1;
        for (qint64 step = 1; connectedAtUs < 0 && t.clock.nowUs < 3'000'000; ++step) {
            qint64 atUs = 0;
            qint64 count = 0;
            if (charsPerArrival == 0) {
                atUs = step * 2000;
                qint64 due = sent;
                while (CharacterArrivalUs(due + 1) <= atUs)
                    ++due;
                count = due - sent;
            } else {
                count = charsPerArrival;
                atUs = CharacterArrivalUs(sent + count);
            }
            t.clock.advanceTo(atUs);
            QByteArray arrival;
            for (qint64 i = 0; i < count; ++i)
                arrival.append(frame[int((phase + sent + i) % frame.size())]);
            sent += count;
            if (!arrival.isEmpty())
                t.line.receive(arrival);
            if (t.link.isConnected())
                connectedAtUs = t.clock.nowUs;
        }
        QVERIFY2(connectedAtUs >= 0, qPrintable(QStringLiteral("phase %1").arg(phase)));
        QVERIFY2(connectedAtUs <= 1'500'000,
                 qPrintable(QStringLiteral("phase %1: connected after %2 ms")
                                .arg(phase)
                                .arg(double(connectedAtUs) / 1000.0)));
        slowestUs = std::max(slowestUs, connectedAtUs);
    }
    qInfo("slowest connection over all phases: %.1f ms", double(slowestUs) / 1000.0);
}

QTEST_GUILESS_MAIN(ReceiveTimingTest)
#include "tst_receive_timing.moc"
