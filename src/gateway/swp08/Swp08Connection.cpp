/*
 * Frames outgoing messages, acknowledges incoming frames and resends unacknowledged ones. While
 * feed runs, everything to be written is gathered in batch_ and written as one block at its end;
 * otherwise out writes at once. Sent frames wait in awaiting_ in order: an ACK removes the oldest,
 * and a NAK or timeout resends all waiting.
 */
#include "gateway/swp08/Swp08Connection.h"

namespace rove::gateway::swp08 {

void Connection::out(const QByteArray& bytes) {
    if (batching_)
        batch_ += bytes;
    else if (write)
        write(bytes);
}

void Connection::feed(QByteArrayView bytes, qint64 nowMs) {
    batching_ = true;
    decoder_.feed(bytes, [&](FrameEvent event, const QByteArray& message) {
        switch (event) {
        case FrameEvent::Message:
            // The ACK goes first, so anything onMessage causes through send lands after it in the
            // same block.
            batch_ += kAck;
            if (onMessage)
                onMessage(message);
            break;
        case FrameEvent::Broken:
            batch_ += kNak;
            break;
        case FrameEvent::Ack:
            // ACKs are matched by order, not content; one with nothing waiting is ignored.
            if (!awaiting_.empty())
                awaiting_.pop_front();
            break;
        case FrameEvent::Nak:
            resendAll(nowMs);
            break;
        }
    });
    batching_ = false;
    if (!batch_.isEmpty()) {
        const QByteArray block = std::move(batch_);
        // batch_ is emptied before the write.
        batch_ = QByteArray();
        if (write)
            write(block);
    }
}

void Connection::send(QByteArrayView message, qint64 nowMs) {
    Waiting w{EncodeFrame(message), nowMs, 0};
    out(w.frame);
    // At 64 waiting the oldest is dropped, counted as given up; the new frame has already gone
    // out.
    if (static_cast<int>(awaiting_.size()) >= kMaxAwaitingAck) {
        awaiting_.pop_front();
        ++givenUp_;
    }
    awaiting_.push_back(std::move(w));
}

void Connection::tick(qint64 nowMs) {
    // Only the front is checked: it is the oldest, and resendAll restamps all alike.
    if (!awaiting_.empty() && nowMs - awaiting_.front().sentAt >= kResendAfterMs)
        resendAll(nowMs);
}

void Connection::resendAll(qint64 nowMs) {
    std::deque<Waiting> kept;
    QByteArray again;
    for (Waiting& w : awaiting_) {
        // A frame already resent five times is dropped and counted instead of sent again.
        if (w.resends >= kMaxResends) {
            ++givenUp_;
            continue;
        }
        ++w.resends;
        ++resent_;
        w.sentAt = nowMs;
        again += w.frame;
        kept.push_back(std::move(w));
    }
    awaiting_ = std::move(kept);
    if (!again.isEmpty())
        out(again);
}

} // namespace rove::gateway::swp08
