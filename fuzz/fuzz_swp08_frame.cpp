// The gateway's reading of an SW-P-08 client: the frame decoder, the connection's ACK and NAK
// and the adapter behind it. Whatever the bytes and however they are split, the decoder holds
// at most one frame, finds the same frames in the same order as when fed in one piece, and
// every message it hands on is framed exactly as it was sent; the connection answers each
// frame with one ACK or NAK; every reply the adapter makes fits in a frame.
//
// Input: the first byte seeds the piece sizes; the rest is the client's byte stream.

#include "FuzzInput.h"
#include "gateway/swp08/Swp08Adapter.h"
#include "gateway/swp08/Swp08Connection.h"

#include <vector>

using namespace rove::gateway;
using namespace rove::gateway::swp08;

namespace {

struct Read {
    std::vector<FrameEvent> events;
    std::vector<QByteArray> messages;
};

Read ReadAll(const QByteArray& stream, std::uint8_t seed) {
    Read read;
    FrameDecoder decoder;
    std::uint32_t x = seed * 2654435761u + 1;
    qsizetype at = 0;
    while (at < stream.size()) {
        x = x * 1103515245u + 12345u;
        const qsizetype piece = std::min<qsizetype>((x >> 16) % 300, stream.size() - at);
        decoder.feed(QByteArrayView(stream).sliced(at, piece),
                     [&](FrameEvent e, const QByteArray& m) {
                         read.events.push_back(e);
                         if (e == FrameEvent::Message)
                             read.messages.push_back(m);
                     });
        FUZZ_CHECK(decoder.pending() >= 0 && decoder.pending() <= kMaxMessage + 2);
        at += piece;
    }
    FUZZ_CHECK(decoder.counts().messages == read.messages.size());
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rove::fuzz::Input in(data, size);
    const std::uint8_t seed = in.byte();
    const QByteArray stream = in.bytes(in.left());

    const Read whole = ReadAll(stream, 0);
    const Read pieces = ReadAll(stream, seed);
    FUZZ_CHECK(whole.events == pieces.events);
    FUZZ_CHECK(whole.messages == pieces.messages);
    for (const QByteArray& m : whole.messages) {
        FUZZ_CHECK(!m.isEmpty() && m.size() <= kMaxMessage);
        FUZZ_CHECK(stream.contains(EncodeFrame(m)));
    }

    // the connection and the adapter on the same stream
    RouterPicture picture;
    picture.connected = true;
    picture.locked[3] = true;
    Adapter adapter(picture);
    adapter.addClient(1, QStringLiteral("127.0.0.1:4000"));
    Connection connection;
    QByteArray written;
    std::size_t answered = 0;
    connection.write = [&](const QByteArray& b) { written += b; };
    connection.onMessage = [&](const QByteArray& m) {
        const Actions a = adapter.handle(1, m);
        for (const QByteArray& reply : a.reply) {
            FUZZ_CHECK(!reply.isEmpty() && reply.size() <= kMaxMessage);
            connection.send(reply, 0);
        }
        for (const Broadcast& b : a.everyone)
            FUZZ_CHECK(!b.standard.isEmpty() && b.standard.size() <= kMaxMessage);
        for (const Request& r : a.asks)
            FUZZ_CHECK(IsValid(r));
        ++answered;
    };
    connection.feed(stream, 0);
    FUZZ_CHECK(answered == whole.messages.size());
    FUZZ_CHECK(connection.awaitingAck() <= kMaxAwaitingAck);
    // what went out reads back as one ACK per message, one NAK per broken frame, and frames
    Read back = ReadAll(written, 0);
    std::size_t acks = 0, naks = 0;
    for (const FrameEvent e : back.events) {
        acks += e == FrameEvent::Ack;
        naks += e == FrameEvent::Nak;
        FUZZ_CHECK(e != FrameEvent::Broken);
    }
    FUZZ_CHECK(acks == whole.messages.size());
    FUZZ_CHECK(naks == static_cast<std::size_t>(connection.counts().broken));
    return 0;
}
