// Taking status frames into the crosspoint state, in the waiting and the connected state.

#include "LinkFakes.h"

#include <QTest>

using namespace rove;
using namespace rove::test;

namespace {

// Builds a row with every destination at the same value, for comparing a whole row at once.
RowBytes Filled(std::uint8_t v) {
    RowBytes r;
    r.fill(v);
    return r;
}

// A link whose settle period is over, counting unchanged frames.
struct CountingLink : LinkFixture {
    // Loading and firing the power-on timer ends the settle period at once, so every frame decoded
    // afterwards counts towards the three unchanged frames.
    CountingLink() {
        load();
        powerOn.fire();
    }
    void connect() {
        // Three unchanged zero frames are what moves the link to the connected state; the check
        // fails the test here if they do not.
        for (int n = 0; n < 3; ++n)
            link.DecodeStatusFrame(ZeroStatusFrame());
        QVERIFY(link.isConnected());
    }
};

} // namespace

class DecodingTest : public QObject {
    Q_OBJECT
private slots:
    void dummyFrameStoresZerosAndCountsOnce();
    void threeUnchangedFramesConnect();
    void changeWhileCountingRestartsTheSettlePeriod_data();
    void changeWhileCountingRestartsTheSettlePeriod();
    void waitingDecodingClearsRequestsWhateverTheLength_data();
    void waitingDecodingClearsRequestsWhateverTheLength();
    void connectedDecodingKeepsRequests();
    void connectedLockChangeEndsTheLockRequest();
    void bit7AndBit6OfSourcesAreIgnored();
    void panelStepRunsOnlyInTheConnectedState();
};

void DecodingTest::dummyFrameStoresZerosAndCountsOnce() {
    LinkFixture f;
    f.state.VideoSource.fill(9);
    f.state.DestinationLocked.fill(true);
    f.powerOn.start();
    // 290 bytes of 128 decode as source 0 and no lock everywhere; the first such frame changes the
    // stored 9s and locks, so counting restarts at 0, and only the second counts as unchanged.
    f.link.DecodeStatusFrame(QByteArray(290, char(128)));
    QCOMPARE(f.state.VideoSource, Filled(0));
    QCOMPARE(f.state.Audio2Source, Filled(0));
    QCOMPARE(f.state.DestinationLocked, RowFlags{});
    QCOMPARE(f.state.StableFrameCount, 0); // a change: counting starts over
    f.link.DecodeStatusFrame(QByteArray(290, char(128)));
    QCOMPARE(f.state.StableFrameCount, 1);
    // Each decoded frame refreshes the view once, and neither refresh shows the link as connected.
    QCOMPARE(f.view.refreshes.size(), 2);
    QVERIFY(!f.view.refreshes.last().connected);
}

void DecodingTest::threeUnchangedFramesConnect() {
    CountingLink f;
    QCOMPARE(f.state.StableFrameCount, 0);
    f.link.DecodeStatusFrame(ZeroStatusFrame());
    QCOMPARE(f.state.StableFrameCount, 1);
    f.link.DecodeStatusFrame(ZeroStatusFrame());
    QCOMPARE(f.state.StableFrameCount, 2);
    QVERIFY(!f.link.connectedShown());
    f.state.VideoRequest.fill(7); // left over from an earlier connection
    f.link.DecodeStatusFrame(ZeroStatusFrame());
    QVERIFY(f.link.isConnected());
    // On connecting, the requests are reset to the sources the router reports, here all 0, so no
    // leftover request is sent; the stable count is still 2 afterwards.
    QCOMPARE(f.state.VideoRequest, Filled(0)); // requests start equal to what the router reports
    QCOMPARE(f.view.connected, QList<bool>{true});
    QCOMPARE(f.state.StableFrameCount, 2);
}

void DecodingTest::changeWhileCountingRestartsTheSettlePeriod_data() {
    QTest::addColumn<int>("layer");
    QTest::addColumn<bool>("lockOnly");
    QTest::newRow("layer 1 source") << 1 << false;
    QTest::newRow("layer 2 source") << 2 << false;
    QTest::newRow("layer 3 source") << 3 << false;
    QTest::newRow("lock bit alone is no change") << 2 << true;
}

void DecodingTest::changeWhileCountingRestartsTheSettlePeriod() {
    QFETCH(int, layer);
    QFETCH(bool, lockOnly);
    CountingLink f;
    f.link.DecodeStatusFrame(ZeroStatusFrame());
    f.link.DecodeStatusFrame(ZeroStatusFrame());
    QCOMPARE(f.state.StableFrameCount, 2);
    const int startsBefore = f.powerOn.starts;

    RowBytes v{}, a1{}, a2{};
    RowFlags locked{};
    if (lockOnly)
        locked[20] = true;
    else
        (layer == 1 ? v : layer == 2 ? a1 : a2)[20] = 33;
    // The row for this case carries source 33 at destination 20, or only the lock flag set when
    // the lock alone changes.
    f.link.DecodeStatusFrame(StatusFrameOf(v, a1, a2, locked));

    if (lockOnly) {
        QVERIFY(f.state.DestinationLocked[20]);
        // A changed lock bit is not a change for counting, so this frame is the third unchanged
        // one and connects the link.
        QVERIFY(f.link.isConnected()); // third unchanged frame
    } else {
        // A changed source resets the count to 0 and starts the power-on timer again, one more
        // start than before, while the new source is still stored.
        QCOMPARE(f.state.StableFrameCount, 0);
        QVERIFY(f.powerOn.isRunning());
        QCOMPARE(f.powerOn.starts, startsBefore + 1);
        QVERIFY(!f.link.connectedShown());
        QCOMPARE((layer == 1   ? f.state.VideoSource
                  : layer == 2 ? f.state.Audio1Source
                               : f.state.Audio2Source)[20],
                 std::uint8_t(33));
    }
}

void DecodingTest::waitingDecodingClearsRequestsWhateverTheLength_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("stableFrames");
    // only a whole frame of the router counts as unchanged
    QTest::newRow("watchdog's empty frame") << QByteArray() << 0;
    QTest::newRow("short frame") << QByteArray(100, char(0x85)) << 0;
    QTest::newRow("full frame") << ZeroStatusFrame() << 1;
}

void DecodingTest::waitingDecodingClearsRequestsWhateverTheLength() {
    QFETCH(QByteArray, frame);
    QFETCH(int, stableFrames);
    CountingLink f;
    f.state.VideoSource[3] = 0;
    f.state.VideoPending.fill(true);
    f.state.Audio1Pending.fill(true);
    f.state.Audio2Pending.fill(true);
    f.state.LockRequest.fill(true);
    f.state.UndoCountdown.fill(5);
    f.link.DecodeStatusFrame(frame);
    QCOMPARE(f.state.VideoPending, RowFlags{});
    QCOMPARE(f.state.Audio1Pending, RowFlags{});
    QCOMPARE(f.state.Audio2Pending, RowFlags{});
    QCOMPARE(f.state.LockRequest, RowFlags{});
    QCOMPARE(f.state.UndoCountdown, RowBytes{});
    QCOMPARE(f.state.StableFrameCount, stableFrames);
}

void DecodingTest::connectedDecodingKeepsRequests() {
    CountingLink f;
    f.connect();
    f.state.Audio1Request[9] = 5;
    f.state.Audio1Pending[9] = true;
    f.state.UndoCountdown[4] = 3;
    f.state.LockRequest[6] = true;
    RowBytes v{};
    v[1] = 17;
    // In the connected state a changed source is stored, but pending requests, countdowns and lock
    // requests survive and the link does not drop back to counting.
    f.link.DecodeStatusFrame(StatusFrameOf(v, {}, {}));
    QCOMPARE(f.state.VideoSource[1], std::uint8_t(17));
    QCOMPARE(f.state.Audio1Request[9], std::uint8_t(5));
    QVERIFY(f.state.Audio1Pending[9]);
    QCOMPARE(f.state.UndoCountdown[4], std::uint8_t(3));
    QVERIFY(f.state.LockRequest[6]);
    QVERIFY(f.link.isConnected()); // changes do not count in the connected state
    QVERIFY(f.view.refreshes.last().connected);
}

void DecodingTest::connectedLockChangeEndsTheLockRequest() {
    CountingLink f;
    f.connect();
    f.state.LockRequest[6] = true;
    f.state.LockRequest[7] = true;
    RowFlags locked{};
    locked[6] = true;
    // Only destination 6 reports a lock, which ends its lock request; destination 7's request
    // waits, and another frame with it still unlocked leaves the request in place.
    f.link.DecodeStatusFrame(StatusFrameOf({}, {}, {}, locked));
    QVERIFY(f.state.DestinationLocked[6]);
    QVERIFY(!f.state.LockRequest[6]); // the router carried out the toggle
    QVERIFY(f.state.LockRequest[7]);  // not yet
    f.link.DecodeStatusFrame(StatusFrameOf({}, {}, {}, locked));
    QVERIFY(f.state.LockRequest[7]);
}

void DecodingTest::bit7AndBit6OfSourcesAreIgnored() {
    CountingLink f;
    f.connect();
    QByteArray frame = ZeroStatusFrame();
    // 0xFF on layer 1 gives source 63 and no lock, and 0x45 on layer 3 gives source 5, so only the
    // layer 2 byte's bit 6 sets the lock, as 0x7F at destination 1 shows.
    frame[0] = char(0xFF);       // layer 1, destination 0: bit 6 unused
    frame[64 + 1] = char(0x7F);  // layer 2, destination 1: bit 7 clear, locked, source 63
    frame[128 + 2] = char(0x45); // layer 3, destination 2: bit 6 unused
    f.link.DecodeStatusFrame(frame);
    QCOMPARE(f.state.VideoSource[0], std::uint8_t(63));
    QCOMPARE(f.state.Audio1Source[1], std::uint8_t(63));
    QVERIFY(f.state.DestinationLocked[1]);
    QCOMPARE(f.state.Audio2Source[2], std::uint8_t(5));
    QVERIFY(!f.state.DestinationLocked[0]);
}

void DecodingTest::panelStepRunsOnlyInTheConnectedState() {
    CountingLink f;
    f.panel.PanelEditorOpen = true;
    // Matching the address the zero frames report lets the panel step count the panel present once
    // per connected frame; in the waiting state neither the count nor the panel view moves.
    f.panel.PanelAddress = 127; // the frames report address 127
    f.link.DecodeStatusFrame(ZeroStatusFrame());
    QCOMPARE(f.panel.PanelPresentCount, 0);
    QCOMPARE(f.view.panelRefreshes, 0);
    f.connect();
    const int before = f.panel.PanelPresentCount;
    f.link.DecodeStatusFrame(ZeroStatusFrame());
    QCOMPARE(f.panel.PanelPresentCount, before + 1);
    QVERIFY(f.view.panelRefreshes > 0);
}

QTEST_GUILESS_MAIN(DecodingTest)
#include "tst_decoding.moc"
