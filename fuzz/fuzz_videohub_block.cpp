// The Videohub block parser and what the server makes of a client's blocks. Whatever the bytes
// and however they are split, the parser hands on the same blocks and ends on the same fault
// as when fed in one piece; no line it hands on is longer than its bound or holds a line end,
// and no block has more lines than its bound. Every block is answered ACK (perhaps with the
// block asked for), NAK or not at all; the requests it makes are within the router's ranges,
// and a label it renames to is whole UTF-8 of at most 255 bytes that reads back unchanged.
//
// Input: the first byte seeds the piece sizes and the picture's locks; the rest is the
// client's byte stream.

#include "FuzzInput.h"
#include "gateway/videohub/VideohubAdapter.h"
#include "gateway/videohub/VideohubCodec.h"

#include <vector>

using namespace rove;
using namespace rove::gateway;
using namespace rove::gateway::videohub;

namespace {

struct Parsed {
    std::vector<Block> blocks;
    ParseFault fault = ParseFault::None;
};

Parsed Parse(const QByteArray& stream, std::uint8_t seed) {
    Parsed parsed;
    BlockParser parser;
    std::uint32_t x = seed * 2654435761u + 1;
    qsizetype at = 0;
    const auto take = [&parsed](const Block& b) { parsed.blocks.push_back(b); };
    if (seed == 0)
        parsed.fault = parser.feed(stream, take);
    while (seed != 0 && at < stream.size()) {
        x = x * 1103515245u + 12345u;
        const qsizetype piece = std::min<qsizetype>((x >> 16) % 5000, stream.size() - at);
        parsed.fault = parser.feed(stream.constData() + at, piece, take);
        at += piece;
    }
    for (const Block& b : parsed.blocks) {
        FUZZ_CHECK(!b.header.isEmpty());
        FUZZ_CHECK(b.lines.size() + 1 <= kMaxBlockLines);
        for (const QByteArray& line : b.lines + QList<QByteArray>{b.header}) {
            FUZZ_CHECK(!line.isEmpty() && line.size() <= kMaxLineBytes);
            FUZZ_CHECK(!line.contains('\n'));
        }
    }
    return parsed;
}

void CheckAnswers(const std::vector<Block>& blocks, std::uint8_t seed) {
    RouterPicture picture;
    picture.connected = (seed & 1) != 0;
    for (int d = 0; d < kDestinations; ++d) {
        picture.locked[d] = ((seed >> (d % 7)) & 2) != 0;
        if (d % 3 == 0)
            picture.lockOwner[d] =
                Requester{1, QStringLiteral("videohub"), QStringLiteral("127.0.0.1:4000")};
    }
    const LevelConfig config{seed % 3, QString(), "fuzz"};
    for (const Block& b : blocks) {
        const Answer a = Handle(b, config, picture, QStringLiteral("127.0.0.1"));
        FUZZ_CHECK(a.reply.isEmpty() || a.reply == NakText() || a.reply.startsWith(AckText()));
        FUZZ_CHECK(a.understood == (a.reply != NakText()));
        for (const Request& r : a.requests) {
            FUZZ_CHECK(IsValid(r));
            FUZZ_CHECK(r.kind != RequestKind::Route || !picture.locked[r.destination]);
        }
        for (const auto& [index, name] : a.renames) {
            FUZZ_CHECK(index >= 0 && index < kSources + kDestinations);
            const QByteArray bytes = LabelBytes(name);
            FUZZ_CHECK(bytes.size() <= kMaxLabelBytes && QString::fromUtf8(bytes) == name);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArray stream = rove::fuzz::AllOf(data + 1, size - 1);
    const Parsed whole = Parse(stream, 0);
    const Parsed pieces = Parse(stream, data[0] | 1);
    FUZZ_CHECK(whole.fault == pieces.fault);
    FUZZ_CHECK(whole.blocks == pieces.blocks);
    CheckAnswers(whole.blocks, data[0]);
    return 0;
}
