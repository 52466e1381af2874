// What a confirmed connection, a lock toggle and an undo write into the request tables.

#include "link/Requests.h"

#include <QTest>

using namespace rove;

namespace {

using Entries = QList<QPair<int, int>>; // destination, value

} // namespace

class RequestsTest : public QObject {
    Q_OBJECT
private slots:
    void connectionOnEveryEnabledLayer_data();
    void connectionOnEveryEnabledLayer();
    void dataPortsAreConnectedOneToOne_data();
    void dataPortsAreConnectedOneToOne();
    void outOfRangeChangesNothing();
    void lockToggleIsInverted();
    void undoIsCarriedByFiveFramesUnlessLocked();
};

void RequestsTest::connectionOnEveryEnabledLayer_data() {
    QTest::addColumn<bool>("avRs422");
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("audio1");
    QTest::addColumn<bool>("audio2");
    QTest::newRow("standard, all layers") << false << true << true << true;
    QTest::newRow("standard, only video") << false << true << false << false;
    QTest::newRow("standard, only channel 2") << false << false << false << true;
    // In AvRs422Mode, Audio2 carries the data rule tested below, so this row leaves Audio2 off and
    // checks only video and audio.
    QTest::newRow("AV_and_RS422, video and audio") << true << true << true << false;
    QTest::newRow("no layer") << false << false << false << false;
}

void RequestsTest::connectionOnEveryEnabledLayer() {
    QFETCH(bool, avRs422);
    QFETCH(bool, video);
    QFETCH(bool, audio1);
    QFETCH(bool, audio2);
    CrosspointState s; // requests in step with a router that reports source 1 everywhere
    s.AvRs422Mode = avRs422;
    s.VideoEnabled = video;
    s.Audio1Enabled = audio1;
    s.Audio2Enabled = audio2;
    const CrosspointState before = s;

    // The arguments are source 5 and destination 9: each enabled layer gets request 5 and a
    // pending flag at 9; a disabled layer keeps request 0 and no pending flag.
    RequestConnection(s, 5, 9);

    QCOMPARE(int(s.VideoRequest[9]), video ? 5 : 0);
    QCOMPARE(s.VideoPending[9], video);
    QCOMPARE(int(s.Audio1Request[9]), audio1 ? 5 : 0);
    QCOMPARE(s.Audio1Pending[9], audio1);
    QCOMPARE(int(s.Audio2Request[9]), audio2 ? 5 : 0);
    QCOMPARE(s.Audio2Pending[9], audio2);
    // no other destination changes
    for (std::size_t i = 0; i < 64; ++i) {
        if (i == 9)
            continue;
        QCOMPARE(s.VideoRequest[i], before.VideoRequest[i]);
        QCOMPARE(s.Audio1Request[i], before.Audio1Request[i]);
        QCOMPARE(s.Audio2Request[i], before.Audio2Request[i]);
        QVERIFY(!s.VideoPending[i] && !s.Audio1Pending[i] && !s.Audio2Pending[i]);
    }
}

void RequestsTest::dataPortsAreConnectedOneToOne_data() {
    QTest::addColumn<Entries>("before"); // Audio2Request entries; every other one holds 0
    QTest::addColumn<Entries>("after");  // the entries that hold anything but 0 afterwards
    // The data rule in AvRs422Mode: destination 2 held source 5, so connecting 5 to 9 releases 2,
    // which then holds 66, that is 64 plus its own number 2.
    QTest::newRow("source held by another destination")
        << Entries{{2, 5}, {9, 9}} << Entries{{2, 66}, {9, 5}};
    // Destination 9 held port 12, so 12 is set to itself (12) once 9 takes source 5.
    QTest::newRow("the destination's former port goes back to itself")
        << Entries{{9, 12}} << Entries{{9, 5}, {12, 12}};
    // 12 held 40; it is still reset to 12, not released with bit 6.
    QTest::newRow("the former port was connected elsewhere")
        << Entries{{9, 12}, {12, 40}} << Entries{{9, 5}, {12, 12}};
    // 69 (64+5) counts as source 5 and 73 (64+9) as port 9, so 2 becomes 66 and 30 becomes 94
    // (64+30).
    QTest::newRow("bit 6 is ignored when comparing")
        << Entries{{2, 64 + 5}, {30, 64 + 9}} << Entries{{2, 66}, {30, 94}, {9, 5}};
    // Destination 5 holding its own source is released to 69 (64+5).
    QTest::newRow("the source's own port is released as well")
        << Entries{{5, 5}} << Entries{{5, 69}, {9, 5}};
}

void RequestsTest::dataPortsAreConnectedOneToOne() {
    QFETCH(Entries, before);
    QFETCH(Entries, after);
    CrosspointState s;
    s.AvRs422Mode = true;
    for (const auto& [d, value] : before)
        s.Audio2Request[static_cast<std::size_t>(d)] = static_cast<std::uint8_t>(value);

    RequestConnection(s, 5, 9);

    RowBytes expected{};
    for (const auto& [d, value] : after)
        expected[static_cast<std::size_t>(d)] = static_cast<std::uint8_t>(value);
    for (std::size_t i = 0; i < 64; ++i)
        QCOMPARE(int(s.Audio2Request[i]), int(expected[i]));
    for (std::size_t i = 0; i < 64; ++i)
        QCOMPARE(s.Audio2Pending[i], i == 9);
    // the other layers are not touched by the data rule
    QCOMPARE(int(s.VideoRequest[9]), 5);
    QCOMPARE(int(s.VideoRequest[2]), 0);
}

void RequestsTest::outOfRangeChangesNothing() {
    CrosspointState s;
    // Source 64, destination 200 and source -1 all fall outside 0–63, so no request or pending
    // flag is set.
    RequestConnection(s, 64, 9);
    RequestConnection(s, 5, 200);
    RequestConnection(s, -1, 9);
    for (std::size_t i = 0; i < 64; ++i)
        QVERIFY(!s.VideoPending[i] && !s.Audio1Pending[i] && !s.Audio2Pending[i]);
    // Undo and lock toggle also reject destination 64, returning false or changing nothing.
    QVERIFY(!RequestUndo(s, 64));
    ToggleLockRequest(s, 64);
    for (std::size_t i = 0; i < 64; ++i)
        QVERIFY(!s.LockRequest[i]);
}

void RequestsTest::lockToggleIsInverted() {
    CrosspointState s;
    ToggleLockRequest(s, 7);
    QVERIFY(s.LockRequest[7]);
    ToggleLockRequest(s, 7);
    QVERIFY(!s.LockRequest[7]);
    s.DestinationLocked[7] = true; // a locked destination is toggled the same way (unlock)
    // The toggle inverts LockRequest whatever DestinationLocked holds.
    ToggleLockRequest(s, 7);
    QVERIFY(s.LockRequest[7]);
}

void RequestsTest::undoIsCarriedByFiveFramesUnlessLocked() {
    CrosspointState s;
    // An undo sets a five-frame countdown and returns true; a running countdown (2) is restarted
    // at 5.
    QVERIFY(RequestUndo(s, 4));
    QCOMPARE(int(s.UndoCountdown[4]), 5);
    s.UndoCountdown[4] = 2; // running: another undo starts it again
    QVERIFY(RequestUndo(s, 4));
    QCOMPARE(int(s.UndoCountdown[4]), 5);
    s.DestinationLocked[6] = true;
    s.UndoCountdown[6] = 3;
    // A locked destination refuses the undo and its running countdown keeps its value of 3.
    QVERIFY(!RequestUndo(s, 6));
    QCOMPARE(int(s.UndoCountdown[6]), 3);
}

QTEST_MAIN(RequestsTest)
#include "tst_requests.moc"
