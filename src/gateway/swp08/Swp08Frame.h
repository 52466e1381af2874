#pragma once
// SW-P-08 framing: DLE STX, the message (command byte and its bytes), the byte count BTC, the
// checksum CHK, DLE ETX, with every 10h of message, count and checksum sent doubled; ACK (10 06)
// and NAK (10 15) travel between frames. Pure functions and a per-connection decoder: no I/O,
// no timers.

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <functional>

namespace rove::gateway::swp08 {

inline constexpr char kDle = 0x10;
inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;
inline const QByteArray kAck = QByteArray::fromHex("1006");
inline const QByteArray kNak = QByteArray::fromHex("1015");
// The longest message a frame can carry: its count is one byte.
inline constexpr int kMaxMessage = 255;

// The checksum of a message and its count: the two's complement of their sum, modulo 256.
std::uint8_t Checksum(QByteArrayView message);
// The frame that carries a message (1..255 bytes), stuffed.
QByteArray EncodeFrame(QByteArrayView message);

// What the decoder finds in a client's byte stream, in order.
enum class FrameEvent : std::uint8_t {
    Message, // a well-packaged frame: its message
    Broken,  // a badly packaged frame (wrong count or checksum, a lone 10h inside, too long)
    Ack,
    Nak,
};

struct FrameCounts {
    quint64 messages = 0;
    quint64 broken = 0;
    quint64 strayBytes = 0; // bytes outside any frame that are no ACK or NAK
};

// Reads one connection's bytes as they come: frames split over reads and several in one read.
// Holds at most one frame's bytes; bytes outside frames are skipped, and a new start (10 02)
// inside a frame ends it as broken and begins the next, so the reader is back in step after
// any garbage.
class FrameDecoder {
public:
    using Handler = std::function<void(FrameEvent event, const QByteArray& message)>;

    void feed(QByteArrayView bytes, const Handler& handler);
    const FrameCounts& counts() const { return counts_; }
    // Bytes of an unfinished frame held.
    qsizetype pending() const { return body_.size(); }

private:
    enum class State : std::uint8_t { Outside, OutsideDle, Inside, InsideDle };
    void finish(const Handler& handler);
    void broken(const Handler& handler);

    State state_ = State::Outside;
    QByteArray body_; // message, count and checksum, undoubled
    FrameCounts counts_;
};

} // namespace rove::gateway::swp08
