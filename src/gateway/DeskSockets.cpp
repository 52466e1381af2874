/*
 * Multiplexes every desk descriptor on one epoll set, whose own descriptor is watched by a
 * QSocketNotifier. When the notifier fires, dispatch() collects the ready events in rounds, and
 * handle() flushes waiting output and reads input client by client. Output that send() does not
 * take is buffered per socket. EPOLLOUT is watched only while that buffer is not empty.
 * holdReads() switches the notifier off briefly, so input that piles up meanwhile is read in one
 * pass.
 */
#include "gateway/DeskSockets.h"

#include <QSocketNotifier>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rove::gateway {

namespace {

constexpr int kEventsPerRound = 64;
constexpr int kRoundsPerWakeup = 16; // then the event loop has its turn

std::uint32_t Interest(bool output) {
    // epoll reports readiness level-triggered, so EPOLLOUT on a writable socket would wake the
    // loop again and again. It is therefore only added while output waits. EPOLLRDHUP reports a
    // peer's half-close even when no data comes with it.
    return EPOLLIN | EPOLLRDHUP | (output ? EPOLLOUT : 0u);
}

} // namespace

DeskSockets::DeskSockets(QObject* parent) : QObject(parent) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    // Without an epoll descriptor there is no notifier. add() then refuses every client, and
    // holdReads() does nothing.
    if (epoll_ < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(epoll_, QSocketNotifier::Read, this);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &DeskSockets::dispatch);
    hold_.setSingleShot(true);
    hold_.setTimerType(Qt::PreciseTimer);
    // Input that arrived during the hold still makes the epoll descriptor readable, so the
    // notifier fires as soon as it is switched back on.
    connect(&hold_, &QTimer::timeout, this, [this] { notifier_->setEnabled(true); });
}

void DeskSockets::holdReads(int ms) {
    if (notifier_ && !hold_.isActive()) {
        notifier_->setEnabled(false);
        hold_.start(ms);
    }
}

DeskSockets::~DeskSockets() {
    removeAll();
    notifier_.reset();
    if (epoll_ >= 0)
        ::close(epoll_);
}

bool DeskSockets::add(ClientId client, int descriptor) {
    epoll_event event{};
    event.events = Interest(false);
    // The client id travels in the event's data, so handle() finds the Socket by id.
    event.data.u64 = client;
    if (epoll_ < 0 || ::epoll_ctl(epoll_, EPOLL_CTL_ADD, descriptor, &event) != 0) {
        ::close(descriptor);
        return false;
    }
    sockets_[client].descriptor = descriptor;
    return true;
}

void DeskSockets::remove(ClientId client) {
    const auto it = sockets_.find(client);
    if (it == sockets_.end())
        return;
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, it->second.descriptor, nullptr);
    ::close(it->second.descriptor);
    sockets_.erase(it);
}

void DeskSockets::removeAll() {
    while (!sockets_.empty())
        remove(sockets_.begin()->first);
}

qint64 DeskSockets::unsent(ClientId client) const {
    const auto it = sockets_.find(client);
    return it == sockets_.end() ? 0 : it->second.out.size();
}

void DeskSockets::write(ClientId client, const QByteArray& bytes) {
    const auto it = sockets_.find(client);
    if (it == sockets_.end())
        return;
    Socket& socket = it->second;
    // Sending now would put these bytes ahead of the output already waiting.
    if (!socket.out.isEmpty()) {
        socket.out += bytes; // behind what waits, in order
        return;
    }
    const ssize_t n = ::send(socket.descriptor, bytes.constData(),
                             static_cast<std::size_t>(bytes.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    // A failed send (-1) counts as zero bytes sent. The whole buffer is then queued and EPOLLOUT
    // watched.
    const qsizetype sent = n > 0 ? n : 0;
    if (sent < bytes.size()) {
        socket.out = bytes.mid(sent);
        watchOutput(client, socket, true);
    }
}

void DeskSockets::watchOutput(ClientId client, Socket& socket, bool watch) {
    // A change that is already in effect is skipped, which saves a system call. watchingOutput
    // changes only when epoll_ctl succeeds.
    if (socket.watchingOutput == watch)
        return;
    epoll_event event{};
    event.events = Interest(watch);
    event.data.u64 = client;
    if (::epoll_ctl(epoll_, EPOLL_CTL_MOD, socket.descriptor, &event) == 0)
        socket.watchingOutput = watch;
}

void DeskSockets::flush(ClientId client) {
    const auto it = sockets_.find(client);
    if (it == sockets_.end())
        return;
    Socket& socket = it->second;
    while (!socket.out.isEmpty()) {
        const ssize_t n =
            ::send(socket.descriptor, socket.out.constData(),
                   static_cast<std::size_t>(socket.out.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        // A full socket or an error stops the loop. What is left waits for the next EPOLLOUT.
        if (n <= 0)
            break;
        socket.out.remove(0, n);
    }
    watchOutput(client, socket, !socket.out.isEmpty());
}

void DeskSockets::readFrom(ClientId client) {
    const auto it = sockets_.find(client);
    if (it == sockets_.end())
        return;
    // One buffer is reused for every read. Its size follows readChunk, in case readChunk was
    // changed since the last read.
    buffer_.resize(static_cast<std::size_t>(readChunk));
    const ssize_t n = ::recv(it->second.descriptor, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
    if (n > 0) {
        if (onRead)
            onRead(client, QByteArray(buffer_.data(), n));
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        if (onClosed)
            onClosed(client);
    }
}

void DeskSockets::dispatch() {
    // each round takes what is ready now, and another round follows while a round was full; a
    // client with more to read than a chunk is ready again next time
    epoll_event events[kEventsPerRound];
    for (int round = 0; round < kRoundsPerWakeup; ++round) {
        // A timeout of 0 never blocks. It only collects what is ready now.
        const int count = ::epoll_wait(epoll_, events, kEventsPerRound, 0);
        handle(events, count);
        // A full round of 64 events may leave more waiting. With 16 rounds, at most 16 × 64 = 1024
        // events are handled per wakeup, and the still-readable epoll descriptor wakes the loop
        // again for the rest.
        if (count < kEventsPerRound)
            break;
    }
}

void DeskSockets::handle(const epoll_event* events, int count) {
    for (int i = 0; i < count; ++i) {
        const ClientId client = events[i].data.u64;
        const std::uint32_t what = events[i].events;
        if (what & EPOLLOUT)
            flush(client);
        if (what & EPOLLIN)
            readFrom(client); // reads the end of the connection too
        else if (what & (EPOLLHUP | EPOLLERR | EPOLLRDHUP))
            if (sockets_.count(client) != 0 && onClosed)
                onClosed(client);
    }
}

} // namespace rove::gateway
