// The gateway's reading of a desktop's command frames: the client-side framing and the
// command-frame decoder. Whatever the bytes and however they are split, the framing holds at
// most one frame, hands on the same frames in the same order as when fed in one piece, and
// every frame it hands on encodes back to a frame that decodes to the same content. A block the
// decoder accepts is exactly the frame its content encodes to; a frame built by the link from
// any request state is accepted.
//
// Input: the first byte seeds the piece sizes; the rest is the desktop's byte stream. The same
// bytes also make a request state for the link's builder and a content for the encoder.

#include "FuzzInput.h"
#include "link/CommandDecoder.h"
#include "link/CommandFrame.h"
#include "link/CommandFrameReader.h"
#include "link/Framing.h"

#include <vector>

using namespace rove;
using rove::fuzz::Input;

namespace {

std::vector<CommandContent> ReadAll(const QByteArray& stream, std::uint8_t seed) {
    std::vector<CommandContent> frames;
    CommandFrameReader reader;
    std::uint32_t x = seed * 2654435761u + 1;
    qsizetype at = 0;
    while (at < stream.size()) {
        x = x * 1103515245u + 12345u;
        // pieces of 1 byte to a little over two frames, a few of them empty
        const qsizetype piece = std::min<qsizetype>((x >> 16) % 700, stream.size() - at);
        reader.feed(QByteArrayView(stream).sliced(at, piece),
                    [&](const CommandContent& c) { frames.push_back(c); });
        FUZZ_CHECK(reader.pending() >= 0 && reader.pending() < kWireFrameLength);
        at += piece;
    }
    const CommandReaderCounts& n = reader.counts();
    FUZZ_CHECK(n.frames == frames.size());
    // every byte is in a frame handed on, a refused block, a broken frame or stray
    FUZZ_CHECK(n.frames * kWireFrameLength <= static_cast<quint64>(stream.size()));
    return frames;
}

void CheckFramingAndDecoder(const QByteArray& stream, std::uint8_t seed) {
    const std::vector<CommandContent> whole = ReadAll(stream, 0);
    const std::vector<CommandContent> pieces = ReadAll(stream, seed);
    FUZZ_CHECK(whole == pieces);
    for (const CommandContent& c : whole) {
        const QByteArray again = EncodeCommandFrame(c);
        FUZZ_CHECK(stream.contains(again)); // the frame is in the stream as it was sent
        const std::optional<CommandContent> back = DecodeCommandFrame(again);
        FUZZ_CHECK(back && *back == c);
    }
    // a block of the stream's first 291 bytes: accepted exactly when it is an encoded content
    const QByteArray block = stream.left(kWireFrameLength);
    if (const std::optional<CommandContent> c = DecodeCommandFrame(block))
        FUZZ_CHECK(EncodeCommandFrame(*c) == block);
}

// A request state and panel part from the input, built by the link and read back.
void CheckBuiltFrame(Input& in) {
    CrosspointState s;
    PanelState p;
    for (std::size_t d = 0; d < kDestinations; ++d) {
        s.VideoSource[d] = in.byte() & 63;
        s.Audio1Source[d] = in.byte() & 63;
        s.Audio2Source[d] = in.byte() & 63;
        const std::uint8_t flags = in.byte();
        s.VideoRequest[d] = flags & 63;
        s.Audio1Request[d] = in.byte() & 63;
        s.Audio2Request[d] = in.byte() & 127;
        s.VideoPending[d] = flags & 64;
        s.Audio1Pending[d] = flags & 128;
        s.Audio2Pending[d] = in.byte() & 1;
        s.LockRequest[d] = in.byte() & 1;
        s.UndoCountdown[d] = in.byte() % 6;
    }
    const std::uint8_t enables = in.byte();
    s.VideoEnabled = enables & 1;
    s.Audio1Enabled = enables & 2;
    s.Audio2Enabled = enables & 4;
    p.PanelAddress = in.byte() & 1 ? kPanelAddressNone : in.number(kPanelAddresses);
    p.PanelWriteActive = in.byte() & 1;
    for (std::uint8_t& v : p.PanelData)
        v = in.byte() & 63;

    const CrosspointState before = s;
    const QByteArray frame = BuildCommandFrame(s, p);
    const std::optional<CommandContent> c = DecodeCommandFrame(frame);
    FUZZ_CHECK(c);
    FUZZ_CHECK(EncodeCommandFrame(*c) == frame);
    for (std::size_t d = 0; d < kDestinations; ++d) {
        const AskedDestination& a = c->destinations[d];
        FUZZ_CHECK((a.code == LayerOneCode::Undo) == (before.UndoCountdown[d] > 0));
        FUZZ_CHECK(a.layers[1].source == (s.Audio1Request[d] & 63));
        FUZZ_CHECK(a.layers[1].pending == s.Audio1Pending[d]);
        FUZZ_CHECK(a.layers[2].source == (s.Audio2Request[d] & 63));
        FUZZ_CHECK(a.layers[2].pending == s.Audio2Pending[d]);
    }
    FUZZ_CHECK(c->panel.address == p.PanelAddress && c->panel.data == p.PanelData);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArray stream = rove::fuzz::AllOf(data + 1, size - 1);
    CheckFramingAndDecoder(stream, data[0]);
    Input in(data, size);
    CheckBuiltFrame(in);
    return 0;
}
