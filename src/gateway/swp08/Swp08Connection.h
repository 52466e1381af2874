#pragma once
// One SW-P-08 client's connection: its decoder, its acknowledgements and its resends, and
// nothing else. Every well-packaged frame is acknowledged before its message is handed on (the
// client waits for the ACK, not for the work); a badly packaged one gets a NAK. Every message
// for the client goes out at once, in order, whether or not the earlier ones were acknowledged:
// a client that never acknowledges still gets each one once, and holds up nobody. A message
// not acknowledged within the resend interval, or refused with a NAK, is sent again with the
// others still waiting, in order (so that the newest state arrives last), at most five times,
// and then given up without a word. Time comes from the caller, in milliseconds of a steady
// clock, so that resends are tested without waiting.

#include "gateway/swp08/Swp08Frame.h"

#include <deque>
#include <functional>

namespace rove::gateway::swp08 {

inline constexpr qint64 kResendAfterMs = 1000;
inline constexpr int kMaxResends = 5;
// Messages that wait for an ACK at most; past it the oldest is given up (it went out once).
inline constexpr int kMaxAwaitingAck = 64;

class Connection {
public:
    // Bytes for the client's socket, in order.
    std::function<void(const QByteArray& bytes)> write;
    // A message of a well-packaged frame, after its ACK was written.
    std::function<void(const QByteArray& message)> onMessage;

    // The client's bytes as they came. What it causes is written as one block: the ACKs and
    // NAKs, in the order of the frames, each before anything the frame's message causes.
    void feed(QByteArrayView bytes, qint64 nowMs);
    // A message for the client: framed, sent at once, kept until acknowledged.
    void send(QByteArrayView message, qint64 nowMs);
    // Resends what waited too long; gives up what was resent often enough.
    void tick(qint64 nowMs);

    int awaitingAck() const { return static_cast<int>(awaiting_.size()); }
    const FrameCounts& counts() const { return decoder_.counts(); }
    quint64 givenUp() const { return givenUp_; }
    quint64 resent() const { return resent_; }

private:
    struct Waiting {
        QByteArray frame;
        qint64 sentAt = 0;
        int resends = 0;
    };
    void resendAll(qint64 nowMs);
    void out(const QByteArray& bytes);

    FrameDecoder decoder_;
    std::deque<Waiting> awaiting_;
    QByteArray batch_; // while a read is handled: what it causes, written once at its end
    bool batching_ = false;
    quint64 givenUp_ = 0;
    quint64 resent_ = 0;
};

} // namespace rove::gateway::swp08
