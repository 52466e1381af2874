/*
 * Builds and reads SW-P-08 frames. EncodeFrame wraps a message, its count and its checksum between
 * DLE STX and DLE ETX, doubling every 10h in between. FrameDecoder::feed runs a four-state machine
 * whose state and partial body last across calls, collects the undoubled body, and hands each
 * frame, ACK, NAK or broken frame to the handler in stream order. finish checks the count and
 * checksum, and broken clears the body and counts it.
 */
#include "gateway/swp08/Swp08Frame.h"

namespace rove::gateway::swp08 {

namespace {

// message, count and checksum
constexpr qsizetype kMaxBody = kMaxMessage + 2;

void AppendStuffed(QByteArray& out, char byte) {
    out += byte;
    if (byte == kDle)
        out += kDle;
}

} // namespace

// Count and message bytes added together, then negated, so message, count and checksum sum to 0
// modulo 256. For message 01 02: sum = 2 + 1 + 2 = 5, and the result is FBh.
std::uint8_t Checksum(QByteArrayView message) {
    unsigned sum = static_cast<unsigned>(message.size());
    for (const char c : message)
        sum += static_cast<std::uint8_t>(c);
    return static_cast<std::uint8_t>(-sum);
}

QByteArray EncodeFrame(QByteArrayView message) {
    QByteArray out;
    // The worst case has every byte doubled; 8 covers DLE STX, a doubled count, a doubled checksum
    // and DLE ETX.
    out.reserve(message.size() * 2 + 8);
    out += kDle;
    out += kStx;
    for (const char c : message)
        AppendStuffed(out, c);
    // The count is stuffed like the message: a 16-byte message has count 10h and sends it as 10
    // 10.
    AppendStuffed(out, static_cast<char>(message.size()));
    AppendStuffed(out, static_cast<char>(Checksum(message)));
    out += kDle;
    out += kEtx;
    return out;
}

void FrameDecoder::feed(QByteArrayView bytes, const Handler& handler) {
    for (const char c : bytes) {
        // The state survives between calls, so a frame split across reads is joined.
        switch (state_) {
        case State::Outside:
            if (c == kDle)
                state_ = State::OutsideDle;
            else
                ++counts_.strayBytes;
            break;
        case State::OutsideDle:
            state_ = State::Outside;
            if (c == kStx) {
                body_.clear();
                state_ = State::Inside;
            } else if (c == 0x06) {
                handler(FrameEvent::Ack, {});
            } else if (c == 0x15) {
                handler(FrameEvent::Nak, {});
            } else if (c == kDle) {
                ++counts_.strayBytes; // the second 10h may still begin a frame
                state_ = State::OutsideDle;
            } else {
                // A DLE followed by a byte that starts nothing: both bytes are counted as stray.
                counts_.strayBytes += 2;
            }
            break;
        case State::Inside:
            if (c == kDle) {
                state_ = State::InsideDle;
            } else if (body_.size() >= kMaxBody) {
                broken(handler);
                state_ = State::Outside;
            } else {
                body_ += c;
            }
            break;
        case State::InsideDle:
            // A doubled 10h adds a single 10h only while there is room. A full body sends it to
            // the last branch, which ends the frame as broken.
            if (c == kDle && body_.size() < kMaxBody) {
                body_ += c;
                state_ = State::Inside;
            } else if (c == kEtx) {
                finish(handler);
                state_ = State::Outside;
            } else if (c == kStx) {
                broken(handler); // a new frame begins where this one broke off
                body_.clear();
                state_ = State::Inside;
            } else {
                broken(handler);
                state_ = State::Outside;
            }
            break;
        }
    }
}

void FrameDecoder::broken(const Handler& handler) {
    body_.clear();
    ++counts_.broken;
    handler(FrameEvent::Broken, {});
}

void FrameDecoder::finish(const Handler& handler) {
    // The body holds the message, then its count, then its checksum. For a 4-byte body, n = 2,
    // body_[2] must be 2, and body_[3] must be the checksum of the first 2 bytes. The n < 1 test
    // comes first, so a body under 3 bytes is never indexed.
    const qsizetype n = body_.size() - 2; // message bytes
    if (n < 1 || static_cast<std::uint8_t>(body_[n]) != n ||
        static_cast<std::uint8_t>(body_[n + 1]) != Checksum(QByteArrayView(body_).first(n))) {
        broken(handler);
        return;
    }
    body_.truncate(n);
    ++counts_.messages;
    // The body is moved out and reset, so the decoder holds nothing while the handler runs.
    const QByteArray message = std::move(body_);
    body_ = QByteArray();
    handler(FrameEvent::Message, message);
}

} // namespace rove::gateway::swp08
