// Building the command frame from the request state.

#include "link/CommandFrame.h"

#include <QTest>

using namespace rove;

namespace {

// Takes a 1-based position, matching how the frame layout is counted here, so position 1 is the
// marker byte at index 0.
std::uint8_t At(const QByteArray& frame, int position1Based) {
    return static_cast<std::uint8_t>(frame[position1Based - 1]);
}

// Positions 2, 66 and 130 start three rows of 64 destination bytes, so the crosspoint part runs
// from position 2 to 193 and layer 3 ends just before the panel address at 194.
constexpr int kLayer1 = 2; // destination d is at kLayer1 + d
constexpr int kLayer2 = 66;
constexpr int kLayer3 = 130;

} // namespace

class CommandFrameTest : public QObject {
    Q_OBJECT
private slots:
    void layoutAndFollowingTheRouter();
    void undoCodeFollowsTheLayerEnables_data();
    void undoCodeFollowsTheLayerEnables();
    void undoWinsOverLockForFiveFrames();
    void pendingRequestIsMarkedUntilConfirmed_data();
    void pendingRequestIsMarkedUntilConfirmed();
    void audio2RequestAboveSourceRangeSendsLowBits();
    void panelPart_data();
    void panelPart();
};

void CommandFrameTest::layoutAndFollowingTheRouter() {
    CrosspointState s;
    PanelState p;
    s.VideoSource.fill(12);
    s.Audio1Source.fill(12);
    s.Audio2Source.fill(12);
    // With every source 12 and nothing pending, each crosspoint byte is 128 + 12 = 140: bit 7 set,
    // the router's source in the low bits, and the stale request of 3 overwritten with 12.
    s.VideoRequest.fill(3); // not pending: follows the router
    const QByteArray f = BuildCommandFrame(s, p);
    QCOMPARE(f.size(), 291);
    QCOMPARE(At(f, 1), std::uint8_t(31));
    for (int d = 0; d < 64; ++d) {
        QCOMPARE(At(f, kLayer1 + d), std::uint8_t(140));
        QCOMPARE(At(f, kLayer2 + d), std::uint8_t(140));
        QCOMPARE(At(f, kLayer3 + d), std::uint8_t(140));
    }
    QCOMPARE(s.VideoRequest[0], std::uint8_t(12));
}

void CommandFrameTest::undoCodeFollowsTheLayerEnables_data() {
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("audio1");
    QTest::addColumn<bool>("audio2");
    QTest::addColumn<int>("code");
    // The undo code is 32 plus one bit per enabled layer: video 1, layer 2 is 2, layer 3 is 4, so
    // all three give 32 + 1 + 2 + 4 = 39.
    QTest::newRow("all layers") << true << true << true << 39;
    QTest::newRow("layer 2 only") << false << true << false << 34;
    QTest::newRow("video only") << true << false << false << 33;
    QTest::newRow("layer 3 only") << false << false << true << 36;
    QTest::newRow("none") << false << false << false << 32;
}

void CommandFrameTest::undoCodeFollowsTheLayerEnables() {
    QFETCH(bool, video);
    QFETCH(bool, audio1);
    QFETCH(bool, audio2);
    QFETCH(int, code);
    CrosspointState s;
    PanelState p;
    s.VideoEnabled = video;
    s.Audio1Enabled = audio1;
    s.Audio2Enabled = audio2;
    // A running countdown puts the undo code on layer 1, and each built frame takes one off it,
    // from 5 to 4.
    s.UndoCountdown[7] = 5;
    const QByteArray f = BuildCommandFrame(s, p);
    QCOMPARE(int(At(f, kLayer1 + 7)), code);
    QCOMPARE(int(At(f, kLayer2 + 7)), 128); // the other layers carry the crosspoint
    QCOMPARE(int(s.UndoCountdown[7]), 4);
}

void CommandFrameTest::undoWinsOverLockForFiveFrames() {
    CrosspointState s;
    PanelState p;
    s.UndoCountdown[2] = 5;
    s.LockRequest[2] = true;
    QList<int> sent;
    for (int n = 0; n < 7; ++n)
        sent.append(At(BuildCommandFrame(s, p), kLayer1 + 2));
    // The countdown of 5 gives five frames of undo code 39 even with a lock request; once it
    // reaches zero the lock request alone gives 40.
    QCOMPARE(sent, (QList<int>{39, 39, 39, 39, 39, 40, 40}));
    s.LockRequest[2] = false;
    QCOMPARE(int(At(BuildCommandFrame(s, p), kLayer1 + 2)), 128);
}

void CommandFrameTest::pendingRequestIsMarkedUntilConfirmed_data() {
    QTest::addColumn<int>("layer");
    QTest::newRow("layer 1") << 1;
    QTest::newRow("layer 2") << 2;
    QTest::newRow("layer 3") << 3;
}

void CommandFrameTest::pendingRequestIsMarkedUntilConfirmed() {
    QFETCH(int, layer);
    CrosspointState s;
    PanelState p;
    RowBytes& request = layer == 1   ? s.VideoRequest
                        : layer == 2 ? s.Audio1Request
                                     : s.Audio2Request;
    RowFlags& pending = layer == 1   ? s.VideoPending
                        : layer == 2 ? s.Audio1Pending
                                     : s.Audio2Pending;
    RowBytes& source = layer == 1 ? s.VideoSource : layer == 2 ? s.Audio1Source : s.Audio2Source;
    const int at = (layer == 1 ? kLayer1 : layer == 2 ? kLayer2 : kLayer3) + 9;

    request[9] = 5;
    pending[9] = true;
    source[9] = 2;
    // Pending sets bit 6 as well as bit 7, so request 5 is sent as 192 + 5 = 197, however many
    // frames pass, while the router still reports source 2.
    QCOMPARE(int(At(BuildCommandFrame(s, p), at)), 197);
    QCOMPARE(int(At(BuildCommandFrame(s, p), at)), 197); // stays until the router reports it
    QVERIFY(pending[9]);
    source[9] = 5;
    // Once the router reports source 5 the byte drops to 128 + 5 = 133 and the pending flag is
    // cleared by the same build.
    QCOMPARE(int(At(BuildCommandFrame(s, p), at)), 133); // cleared in the same event
    QVERIFY(!pending[9]);
    source[9] = 8; // from now on the destination follows the router again
    QCOMPARE(int(At(BuildCommandFrame(s, p), at)), 136);
}

void CommandFrameTest::audio2RequestAboveSourceRangeSendsLowBits() {
    CrosspointState s;
    PanelState p;
    s.Audio2Request[2] = 66;
    s.Audio2Pending[2] = true;
    // Request 66 is above the 0 to 63 source range; only its low six bits go out, 66 & 63 = 2, so
    // the byte is 192 + 2 = 194.
    QCOMPARE(int(At(BuildCommandFrame(s, p), kLayer3 + 2)), 66 | 192);
}

void CommandFrameTest::panelPart_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("writing");
    QTest::addColumn<int>("addressByte");
    QTest::addColumn<int>("flagByte");
    // The address byte is the address with bit 7 set (127 gives 255, 31 gives 159), and the flag
    // byte is 128, or 129 while writing.
    QTest::newRow("editor closed") << 127 << false << 255 << 128;
    QTest::newRow("first address") << 0 << false << 128 << 128;
    QTest::newRow("last address, writing") << 31 << true << 159 << 129;
}

void CommandFrameTest::panelPart() {
    QFETCH(int, address);
    QFETCH(bool, writing);
    QFETCH(int, addressByte);
    QFETCH(int, flagByte);
    CrosspointState s;
    PanelState p;
    p.PanelAddress = address;
    p.PanelWriteActive = writing;
    ResetDefaultMap(p.PanelData);
    const QByteArray f = BuildCommandFrame(s, p);
    QCOMPARE(int(At(f, 194)), addressByte);
    QCOMPARE(int(At(f, 195)), flagByte);
    for (int k = 0; k < 96; ++k) // slots in plain order
        QCOMPARE(int(At(f, 196 + k)), int(p.PanelData[std::size_t(k)]) | 128);
    QCOMPARE(int(At(f, 196 + 64)), 128);
    QCOMPARE(int(At(f, 291)), 31 | 128);
}

QTEST_GUILESS_MAIN(CommandFrameTest)
#include "tst_command_frame.moc"
