// The router's side of the link: status frames encoded as a router sends them must read back
// through the link's own decoding unchanged, and command frames built by the link must read back
// into what the request state asked for. Blocks no application builds are refused, not guessed.

#include "LinkFakes.h"
#include "link/CommandDecoder.h"
#include "link/CommandFrame.h"
#include "link/StatusEncoder.h"

#include <QTest>

using namespace rove;
using namespace rove::test;

// Registers these types so QTest data columns and QFETCH can carry them.
Q_DECLARE_METATYPE(rove::RouterReport)
Q_DECLARE_METATYPE(rove::CrosspointState)
Q_DECLARE_METATYPE(rove::PanelState)
Q_DECLARE_METATYPE(rove::CommandFrameFault)

namespace {

// Gives every destination on all three layers the same source and the same lock state.
RouterReport Report(int source, bool locked) {
    RouterReport r;
    for (RowBytes& row : r.sources)
        row.fill(static_cast<std::uint8_t>(source));
    r.locked.fill(locked);
    return r;
}

// A command frame with every character valid: all crosspoints 128, the panel idle.
QByteArray IdleCommandFrame() {
    // The idle frame lays out as marker 31 at 0, 192 crosspoint characters at 1 to 192 (64
    // destinations on each of 3 layers), the panel address at 193, the write flag at 194 and 96
    // map characters at 195 to 290, 291 in all; each value is 128.
    QByteArray f(1, char(31));
    f.append(QByteArray(192, char(128)));
    f.append(char(128)); // address 0
    f.append(char(128)); // no write
    f.append(QByteArray(96, char(128)));
    return f;
}

// Takes the frame by value, so the caller's frame is not changed.
QByteArray With(QByteArray frame, int at, int value) {
    frame[at] = static_cast<char>(value);
    return frame;
}

} // namespace

class LinkCodecTest : public QObject {
    Q_OBJECT
private slots:
    void statusFrameReadsBackThroughTheLinksDecoding_data();
    void statusFrameReadsBackThroughTheLinksDecoding();
    void statusFrameCarriesOnlyTheDefinedBits();
    void commandFrameReadsBackIntoTheRequests_data();
    void commandFrameReadsBackIntoTheRequests();
    void acceptedFramesEncodeBackByteForByte();
    void malformedCommandFramesAreRefused_data();
    void malformedCommandFramesAreRefused();
};

void LinkCodecTest::statusFrameReadsBackThroughTheLinksDecoding_data() {
    QTest::addColumn<RouterReport>("report");
    QTest::newRow("all zero, no panel") << Report(0, false);
    QTest::newRow("source 63 everywhere, every lock") << Report(63, true);
    // Layer 1 has d and layer 2 has 63 - d; layer 3 has 7d mod 64, which reaches every value 0 to
    // 63 because 7 and 64 share no factor; every third destination is locked.
    RouterReport identity;
    for (std::size_t d = 0; d < 64; ++d) {
        identity.sources[0][d] = static_cast<std::uint8_t>(d);
        identity.sources[1][d] = static_cast<std::uint8_t>(63 - d);
        identity.sources[2][d] = static_cast<std::uint8_t>((d * 7) % 64);
        identity.locked[d] = d % 3 == 0;
    }
    QTest::newRow("every source, some locks") << identity;
    // A panel at address 31, type 4, with map values (5k + 1) mod 64.
    RouterReport panel = identity;
    panel.panel.address = 31;
    panel.panel.type = 4;
    for (std::size_t k = 0; k < kPanelSlots; ++k)
        panel.panel.map[k] = static_cast<std::uint8_t>((k * 5 + 1) % 64);
    QTest::newRow("panel 31 of type 4") << panel;
    // Panel address 0, type 0 and a map full of 63 cover the low and high ends of the panel
    // fields.
    RouterReport edge = Report(63, false);
    edge.panel.address = 0;
    edge.panel.type = 0;
    edge.panel.map.fill(63);
    QTest::newRow("panel 0, map of 63") << edge;
}

void LinkCodecTest::statusFrameReadsBackThroughTheLinksDecoding() {
    QFETCH(RouterReport, report);
    const QByteArray wire = EncodeStatusFrame(report);
    QCOMPARE(wire.size(), 291);
    QCOMPARE(wire[0], char(31));
    // Only the first character may be the marker, so the link's framing can't find a false frame
    // start inside the body.
    QVERIFY(!wire.mid(1).contains(char(31)));

    // the link takes the frame as it comes off the line, in pieces
    LinkFixture f;
    f.load();
    // The frame arrives as 100 and then 191 characters, so the link must join the two reads before
    // it cuts.
    f.line.receive(wire.left(100));
    f.line.receive(wire.mid(100));
    // StatusFrame holds the body without its leading marker.
    QCOMPARE(f.state.StatusFrame, wire.mid(1));
    f.link.DecodeStatusFrame(f.state.StatusFrame); // waiting: takes sources and locks
    QCOMPARE(f.state.VideoSource, report.sources[0]);
    QCOMPARE(f.state.Audio1Source, report.sources[1]);
    QCOMPARE(f.state.Audio2Source, report.sources[2]);
    QCOMPARE(f.state.DestinationLocked, report.locked);
    // The sources and locks the link took must rebuild the whole report, the panel part included.
    QCOMPARE(ReportOf(f.state), report);

    // the panel editor reads the panel part after the panel has been seen present
    PanelState p;
    p.PanelEditorOpen = true;
    p.PanelAddress = report.panel.address;
    // The panel part is read only after the panel has been seen present, which takes
    // kPanelPresentFrames + 1 frames.
    for (int i = 0; i < kPanelPresentFrames + 1; ++i)
        PanelStep(p, wire.mid(1));
    QCOMPARE(p.PanelReportedAddress, report.panel.address);
    // The map is compared only for addresses below kPanelAddresses.
    if (report.panel.address < kPanelAddresses)
        QCOMPARE(p.PanelReadData, report.panel.map);
    QCOMPARE(ReportedPanelType(wire.mid(1)), report.panel.type);
}

void LinkCodecTest::statusFrameCarriesOnlyTheDefinedBits() {
    RouterReport r = Report(0, false);
    r.sources[0][5] = 64 + 7; // bit 6 of a layer-1 source is not part of the source
    r.sources[1][6] = 255;
    r.panel.address = 128 + 3;
    r.panel.map[0] = 64 + 9;
    const QByteArray wire = EncodeStatusFrame(r);
    // Source 71 goes out as 128 + 7: bit 7 is set and the 64 bit is dropped.
    QCOMPARE(std::uint8_t(wire[1 + 5]), std::uint8_t(128 + 7));
    // 255 on layer 2 keeps only its low six bits, 63, plus bit 7.
    QCOMPARE(std::uint8_t(wire[1 + 64 + 6]), std::uint8_t(128 + 63)); // not locked
    // Panel address 131 goes out as 128 + 3.
    QCOMPARE(std::uint8_t(wire[193]), std::uint8_t(128 + 3));
    QCOMPARE(std::uint8_t(wire[195 + 64]), std::uint8_t(128 + 9)); // slot 0 after slots 32..95
    // Twelve characters of 128 decode to a default-constructed PanelReport.
    QCOMPARE(ReadPanelReport(QByteArray(12, char(128))), PanelReport{});
}

void LinkCodecTest::commandFrameReadsBackIntoTheRequests_data() {
    QTest::addColumn<CrosspointState>("state");
    QTest::addColumn<PanelState>("panel");
    PanelState idle;
    // The router reports source 12 everywhere and nothing is pending.
    CrosspointState following;
    following.VideoSource.fill(12);
    following.Audio1Source.fill(12);
    following.Audio2Source.fill(12);
    QTest::newRow("following the router") << following << idle;

    CrosspointState pending = following;
    // Requests to sources 63 and 0 on all layers, plus single-layer requests, cover both ends of
    // the source range.
    RequestOnAllLayers(pending, 0, 63);
    RequestOnAllLayers(pending, 9, 5);
    pending.Audio1Request[20] = 0;
    pending.Audio1Pending[20] = true;
    pending.Audio2Request[63] = 64 + 17; // a released data port
    pending.Audio2Pending[63] = true;
    QTest::newRow("pending requests, source 63 and 0") << pending << idle;

    CrosspointState confirmed = following;
    confirmed.Audio1Request[3] = 12;
    confirmed.Audio1Pending[3] = true; // the router reports it already: cleared by the build
    QTest::newRow("confirmed in the same build") << confirmed << idle;

    // Undo on 9 and 11, locks on 10 and on 40 to 63, and a disabled audio layer that may change
    // the undo code.
    CrosspointState codes = pending;
    codes.UndoCountdown[9] = 5;
    codes.LockRequest[9] = true; // the undo wins
    codes.LockRequest[10] = true;
    codes.UndoCountdown[11] = 1;
    codes.Audio1Enabled = false;
    for (std::size_t d = 40; d < 64; ++d)
        codes.LockRequest[d] = true;
    QTest::newRow("undo and lock codes") << codes << idle;

    // Lock toggles on all 64 destinations with all three layers disabled.
    CrosspointState allLocks = following;
    allLocks.LockRequest.fill(true);
    allLocks.VideoEnabled = allLocks.Audio1Enabled = allLocks.Audio2Enabled = false;
    QTest::newRow("every lock toggle") << allLocks << idle;

    PanelState writing;
    writing.PanelAddress = 31;
    writing.PanelWriteActive = true;
    for (std::size_t k = 0; k < kPanelSlots; ++k)
        writing.PanelData[k] = static_cast<std::uint8_t>(63 - (k % 64));
    QTest::newRow("panel 31 written") << following << writing;
    PanelState closed;
    closed.PanelAddress = kPanelAddressNone;
    // With the editor closed, the address is kPanelAddressNone and the map is the default one.
    ResetDefaultMap(closed.PanelData);
    QTest::newRow("editor closed") << following << closed;
}

void LinkCodecTest::commandFrameReadsBackIntoTheRequests() {
    QFETCH(CrosspointState, state);
    QFETCH(PanelState, panel);
    // The build may clear pending flags, as in the confirmed row, so codes are checked against the
    // copy before the build and pending flags against the state after it.
    const CrosspointState before = state;
    const QByteArray frame = BuildCommandFrame(state, panel);
    // fault starts as Length, so a decoder that never sets it fails the None check below.
    CommandFrameFault fault = CommandFrameFault::Length;
    const std::optional<CommandContent> content = DecodeCommandFrame(frame, &fault);
    QVERIFY(content);
    QCOMPARE(fault, CommandFrameFault::None);

    // The expected undoLayers value is UndoCode minus kUndoCodeBase.
    const std::uint8_t undoLayers = UndoCode(state) - kUndoCodeBase;
    for (std::size_t d = 0; d < 64; ++d) {
        const AskedDestination& asked = content->destinations[d];
        const std::array<std::uint8_t, 3> request{state.VideoRequest[d], state.Audio1Request[d],
                                                  state.Audio2Request[d]};
        const std::array<bool, 3> pending{state.VideoPending[d], state.Audio1Pending[d],
                                          state.Audio2Pending[d]};
        // Undo outranks a lock request, which outranks a plain crosspoint.
        if (before.UndoCountdown[d] > 0) {
            QCOMPARE(asked.code, LayerOneCode::Undo);
            QCOMPARE(asked.undoLayers, undoLayers);
        } else if (before.LockRequest[d]) {
            QCOMPARE(asked.code, LayerOneCode::LockToggle);
        } else {
            QCOMPARE(asked.code, LayerOneCode::Crosspoint);
        }
        // When layer 1 carries an undo or lock code, its source isn't compared; only layers 2 and
        // 3 are.
        for (std::size_t layer = asked.code == LayerOneCode::Crosspoint ? 0 : 1; layer < 3;
             ++layer) {
            // Only the low six bits of a request travel as the source, so 64 + 17 reads back as
            // 17.
            QCOMPARE(asked.layers[layer].source, std::uint8_t(request[layer] & 63));
            QCOMPARE(asked.layers[layer].pending, pending[layer]);
        }
    }
    QCOMPARE(content->panel.address, panel.PanelAddress);
    QCOMPARE(content->panel.writeActive, panel.PanelWriteActive);
    QCOMPARE(content->panel.data, panel.PanelData);
    // Re-encoding the decoded content must give back the exact frame that was built.
    QCOMPARE(EncodeCommandFrame(*content), frame);
}

void LinkCodecTest::acceptedFramesEncodeBackByteForByte() {
    // every character value at every place: what is accepted encodes back to the same bytes
    const QByteArray idle = IdleCommandFrame();
    int accepted = 0;
    // The positions cover the first and last layer-1 character, layer 2, layer 3, the address, the
    // write flag and the first and last map character.
    for (const int at : {1, 64, 65, 130, 192, 193, 194, 195, 290}) {
        for (int value = 0; value < 256; ++value) {
            const QByteArray frame = With(idle, at, value);
            const std::optional<CommandContent> content = DecodeCommandFrame(frame);
            // Refused values are skipped; only accepted ones must encode back.
            if (!content)
                continue;
            ++accepted;
            QCOMPARE(EncodeCommandFrame(*content), frame);
        }
    }
    // At least one value must be accepted, so the loop can't pass by refusing everything.
    QVERIFY(accepted > 0);
}

void LinkCodecTest::malformedCommandFramesAreRefused_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<CommandFrameFault>("fault");
    QTest::addColumn<int>("at");
    const QByteArray idle = IdleCommandFrame();
    // Length faults report position 0, like the missing marker.
    QTest::newRow("empty") << QByteArray() << CommandFrameFault::Length << 0;
    QTest::newRow("290 bytes") << idle.left(290) << CommandFrameFault::Length << 0;
    QTest::newRow("292 bytes") << idle + char(128) << CommandFrameFault::Length << 0;
    QTest::newRow("no marker") << With(idle, 0, 128) << CommandFrameFault::Marker << 0;
    // Values that fit no crosspoint meaning, and codes that layer 1 can carry but layers 2 and 3
    // can't, are all Crosspoint faults at their own index.
    QTest::newRow("layer-1 code 41") << With(idle, 5, 41) << CommandFrameFault::Crosspoint << 5;
    QTest::newRow("layer-1 code 31") << With(idle, 6, 31) << CommandFrameFault::Crosspoint << 6;
    QTest::newRow("lock code on layer 2")
        << With(idle, 65, 40) << CommandFrameFault::Crosspoint << 65;
    QTest::newRow("undo code on layer 3")
        << With(idle, 192, 39) << CommandFrameFault::Crosspoint << 192;
    // 160 is 128 + 32, past the highest address 31; 5 lacks bit 7.
    QTest::newRow("panel address 32")
        << With(idle, 193, 128 + 32) << CommandFrameFault::PanelAddress << 193;
    QTest::newRow("panel address without bit 7")
        << With(idle, 193, 5) << CommandFrameFault::PanelAddress << 193;
    // Only 128 (the idle frame) and values the decoder accepts pass; 130 and 1 are refused.
    QTest::newRow("write flag 130") << With(idle, 194, 130) << CommandFrameFault::WriteFlag << 194;
    QTest::newRow("write flag 1") << With(idle, 194, 1) << CommandFrameFault::WriteFlag << 194;
    // 192 is 128 + 64, past the highest map value 63.
    QTest::newRow("map value 64") << With(idle, 195, 192) << CommandFrameFault::PanelValue << 195;
    QTest::newRow("map value without bit 7")
        << With(idle, 290, 5) << CommandFrameFault::PanelValue << 290;
}

void LinkCodecTest::malformedCommandFramesAreRefused() {
    QFETCH(QByteArray, frame);
    QFETCH(CommandFrameFault, fault);
    QFETCH(int, at);
    CommandFrameFault found = CommandFrameFault::None;
    int where = -1;
    QVERIFY(!DecodeCommandFrame(frame, &found, &where));
    QCOMPARE(found, fault);
    QCOMPARE(where, at);
    // Every fault must also have a non-empty text.
    QVERIFY(QByteArray(CommandFrameFaultText(found)).size() > 0);
}

QTEST_GUILESS_MAIN(LinkCodecTest)
#include "tst_link_codec.moc"
