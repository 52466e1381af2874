// The link as the router's line meets it: arbitrary byte chunks arrive on a faked serial line,
// interleaved with timer ticks, operator requests, port toggles, a lost device and its re-open,
// and the panel editor. After every step the crosspoint state and every frame written must be
// sound, and the received bytes must be collected or cut as a plain reading of the framing rule
// cuts them.
//
// Input: a sequence of steps. The first byte of a step chooses it (see LLVMFuzzerTestOneInput);
// a chunk carries its length in the next two bytes. The link and its fakes are those of the
// tests (LinkFixture), so the target follows them when the link gains a part.

#include "FuzzInput.h"
#include "LinkFakes.h"
#include "link/CommandFrame.h"
#include "link/Framing.h"

using namespace rove;
using namespace rove::test;
using rove::fuzz::Input;

namespace {

// The framing rule written out step by step, with plain byte strings: append, skip to the
// newest marker that still has 290 characters behind it, cut 290 characters.
void ReferenceCut(QByteArray& rx, QByteArray& statusFrame, const QByteArray& received) {
    rx.append(received);
    qsizetype p = rx.indexOf(char(31));
    if (p < 0) {
        rx.clear();
    } else {
        qsizetype n = rx.size() - p - 1;
        while (n >= 290) {
            rx = rx.mid(p + 1);
            p = rx.indexOf(char(31));
            n = p < 0 ? 0 : rx.size() - p - 1;
        }
    }
    if (rx.size() >= 290) {
        statusFrame = rx.left(290);
        rx = rx.mid(290);
    }
}

bool AtMost(const RowBytes& row, int most) {
    for (std::uint8_t v : row)
        if (v > most)
            return false;
    return true;
}

void CheckState(const LinkFixture& f) {
    const CrosspointState& s = f.state;
    // every reported source is a source of the router
    FUZZ_CHECK(AtMost(s.VideoSource, 63));
    FUZZ_CHECK(AtMost(s.Audio1Source, 63));
    FUZZ_CHECK(AtMost(s.Audio2Source, 63));
    FUZZ_CHECK(AtMost(s.VideoRequest, 63));
    FUZZ_CHECK(AtMost(s.Audio1Request, 63));
    FUZZ_CHECK(AtMost(s.Audio2Request, 127));
    FUZZ_CHECK(AtMost(s.UndoCountdown, 5));
    FUZZ_CHECK(s.StableFrameCount >= 0 && s.StableFrameCount <= 2);
    FUZZ_CHECK(s.StatusFrame.isEmpty() || s.StatusFrame.size() == kStatusFrameLength);
    // connected means "Connected" is shown and the settle period is over
    FUZZ_CHECK(!f.link.isConnected() || (f.link.connectedShown() && !f.powerOn.isRunning()));
    for (std::uint8_t v : f.panel.PanelReadData)
        FUZZ_CHECK(v <= 63);
    FUZZ_CHECK(f.panel.PanelPresentCount >= 0 && f.panel.PanelPresentCount <= kPanelPresentFrames);
}

void CheckCommandFrame(const QByteArray& frame, const LinkFixture& f) {
    FUZZ_CHECK(frame.size() == kWireFrameLength);
    FUZZ_CHECK(frame[0] == kFrameMarker);
    const auto at = [&](int i) { return static_cast<std::uint8_t>(frame[i]); };
    for (int i = 0; i < kDestinations; ++i) {
        const auto d = static_cast<std::size_t>(i);
        // layer 1: a crosspoint (bit 7 set), or an undo code 32..39 or the lock toggle 40
        const std::uint8_t v = at(1 + i);
        FUZZ_CHECK(v >= 128 || (v >= kUndoCodeBase && v <= kLockToggleCode));
        // layers 2 and 3 carry the request tables as they stand after the build
        FUZZ_CHECK(frame[65 + i] ==
                   CrosspointCharacter(f.state.Audio1Request[d], f.state.Audio1Pending[d]));
        FUZZ_CHECK(frame[129 + i] ==
                   CrosspointCharacter(f.state.Audio2Request[d], f.state.Audio2Pending[d]));
        // a destination that is not pending follows the router
        FUZZ_CHECK(f.state.VideoPending[d] || f.state.VideoRequest[d] == f.state.VideoSource[d]);
    }
    for (int i = 193; i < kWireFrameLength; ++i)
        FUZZ_CHECK(at(i) >= 128); // panel address, write flag and map all carry bit 7
}

// One operator request, as the windows make them: they only change the tables.
void Request(Input& in, LinkFixture& f) {
    CrosspointState& s = f.state;
    const auto d = static_cast<std::size_t>(in.number(kDestinations));
    const auto source = static_cast<std::uint8_t>(in.number(kSources));
    switch (in.number(8)) {
    case 0:
        s.VideoRequest[d] = source;
        s.VideoPending[d] = true;
        break;
    case 1:
        s.Audio1Request[d] = source;
        s.Audio1Pending[d] = true;
        break;
    case 2:
        // the AV_and_RS422 mode asks for 64..127 on layer 3
        s.Audio2Request[d] = static_cast<std::uint8_t>(source + (s.AvRs422Mode ? 64 : 0));
        s.Audio2Pending[d] = true;
        break;
    case 3:
        s.UndoCountdown[d] = 5;
        break;
    case 4:
        s.LockRequest[d] = true;
        break;
    case 5:
        s.VideoEnabled = !s.VideoEnabled;
        s.Audio1Enabled = in.byte() & 1;
        s.Audio2Enabled = in.byte() & 1;
        break;
    case 6:
        s.AvRs422Mode = !s.AvRs422Mode;
        break;
    default:
        s.LoadPending = !s.LoadPending;
        break;
    }
}

// The panel editor and the line's own state: a busy output, a refused open, a lost device and
// the tick of the re-open timer.
void Surroundings(Input& in, LinkFixture& f) {
    PanelState& p = f.panel;
    switch (in.number(8)) {
    case 0:
        p.PanelEditorOpen = !p.PanelEditorOpen;
        p.PanelAddress = p.PanelEditorOpen ? in.number(kPanelAddresses) : kPanelAddressNone;
        break;
    case 1:
        p.PanelWriteActive = !p.PanelWriteActive;
        break;
    case 2:
        p.PanelData[static_cast<std::size_t>(in.number(kPanelSlots))] =
            static_cast<std::uint8_t>(in.number(64));
        break;
    case 3:
        f.line.busyOutput = f.line.busyOutput ? 0 : 1 + in.number(291);
        break;
    case 4:
        f.line.refuseOpen = in.byte() & 1;
        f.link.togglePort();
        break;
    case 5:
        f.link.ensurePortOpen();
        break;
    case 6:
        f.line.lose(QStringLiteral("hang-up"));
        break;
    default:
        f.reopen.fire();
        break;
    }
}

// Characters from the router: a chunk of the input, or a whole frame made of it. Checks that the
// link cut exactly what the framing rule cuts, and that it wrote at most one sound frame.
void Receive(Input& in, LinkFixture& f, bool wholeFrame) {
    QByteArray chunk;
    if (wholeFrame) {
        // 290 characters with bit 7 set, as a router sends them, behind the marker
        chunk = in.bytes(kStatusFrameLength);
        for (char& c : chunk)
            c = static_cast<char>(c | 128);
        chunk.prepend(kFrameMarker);
    } else {
        const int length = in.byte() | (in.byte() << 8);
        chunk = in.bytes(static_cast<std::size_t>(length % 1200));
    }

    QByteArray rx = f.state.RxBuffer;
    QByteArray frame = f.state.StatusFrame;
    const QByteArray waiting = f.line.incoming + chunk;
    const qsizetype writtenBefore = f.line.written.size();
    f.line.receive(chunk);

    if (!f.line.incoming.isEmpty()) {
        // nothing read yet: nothing changed
        FUZZ_CHECK(f.state.RxBuffer == rx && f.state.StatusFrame == frame);
    } else {
        // the link read what was waiting: it either collected it, or cut as the rule does
        const bool collected = f.state.RxBuffer == rx + waiting && f.state.StatusFrame == frame;
        ReferenceCut(rx, frame, waiting);
        FUZZ_CHECK(collected || (f.state.RxBuffer == rx && f.state.StatusFrame == frame));
    }

    const qsizetype written = f.line.written.size() - writtenBefore;
    FUZZ_CHECK(written <= 1);
    if (written == 1) {
        FUZZ_CHECK(f.link.isConnected()); // the waiting state never answers
        FUZZ_CHECK(f.line.isOpen());
        FUZZ_CHECK(f.line.written.last() == f.link.lastCommandFrame());
        CheckCommandFrame(f.line.written.last(), f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    LinkFixture f;
    f.load();
    CheckState(f);

    // Step: 0..3 a chunk, 4..5 a whole frame, 6..9 a tick of Power_On_Timer, System_timer,
    // packetready or Load_delay, 10..11 an operator request, 12 the panel editor or the line.
    while (!in.done()) {
        switch (in.number(13)) {
        case 0:
        case 1:
        case 2:
        case 3:
            Receive(in, f, false);
            break;
        case 4:
        case 5:
            Receive(in, f, true);
            break;
        case 6:
            f.powerOn.fire();
            break;
        case 7:
            f.system.fire();
            break;
        case 8:
            f.packetReady.fire();
            break;
        case 9:
            f.loadDelay.fire();
            break;
        case 10:
        case 11:
            Request(in, f);
            break;
        default:
            Surroundings(in, f);
            break;
        }
        CheckState(f);
        if (!f.link.lastCommandFrame().isEmpty()) {
            FUZZ_CHECK(f.link.lastCommandFrame().size() == kWireFrameLength);
            FUZZ_CHECK(f.link.lastCommandFrame()[0] == kFrameMarker);
        }
    }
    return 0;
}
