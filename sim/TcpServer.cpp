/*
 * Implements Line over TCP. Listen binds a non-blocking socket to a numeric address, and Accept
 * swaps in each new connection while holding at most one. Read and Write pass bytes through
 * without blocking: would-block counts as zero, and any other failure closes the connection. While
 * nobody is connected, Write swallows the bytes and WaitingForReader reports INT_MAX, which the
 * Transmitter reads as an application that does not read. Listen must succeed before Accept; until
 * then ListenFd is -1.
 */
#include "TcpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rovesim {

namespace {

std::string Describe(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

} // namespace

TcpServer::~TcpServer() {
    CloseConnection();
    if (listen_ >= 0)
        ::close(listen_);
}

// The host is tried as IPv4, then as IPv6; no name lookup is done.
bool TcpServer::Listen(const std::string& host, int port, std::string& error) {
    sockaddr_storage address{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof *v4;
    } else if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof *v6;
    } else {
        error = "'" + host + "' is not a numeric IP address";
        return false;
    }
    // Non-blocking, so accept4 in Accept returns at once when no connection is waiting.
    listen_ = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listen_ < 0) {
        error = Describe("socket");
        return false;
    }
    const int on = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listen_, 4) != 0) {
        error = Describe(host + " port " + std::to_string(port));
        return false;
    }
    // Reads back the port actually bound, which differs from the one asked for when port is 0.
    if (::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = Describe("getsockname");
        return false;
    }
    const int bound = ntohs(address.ss_family == AF_INET ? v4->sin_port : v6->sin6_port);
    const bool six = address.ss_family == AF_INET6;
    address_ = "tcp://" + (six ? "[" + host + "]" : host) + ":" + std::to_string(bound);
    return true;
}

// Any accept failure, including nothing waiting, gives an empty text and leaves the current
// connection alone.
std::string TcpServer::Accept() {
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return {};
    // every chunk of the line goes out at once, not held back to fill a segment
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Taken before CloseConnection, which resets connection_ to -1.
    const bool replaced = connection_ >= 0;
    CloseConnection();
    connection_ = fd;
    return replaced ? "a new connection takes the line over" : "connected";
}

void TcpServer::CloseConnection() {
    if (connection_ >= 0)
        ::close(connection_);
    connection_ = -1;
}

bool TcpServer::HangUp() {
    if (connection_ < 0)
        return false;
    CloseConnection();
    return true;
}

// SIOCOUTQ gives the bytes still in the socket's send queue; if the ioctl fails, 0 is reported and
// frames keep being sent.
int TcpServer::WaitingForReader() const {
    if (connection_ < 0)
        return INT_MAX; // nobody takes the characters
    int waiting = 0;
    if (::ioctl(connection_, SIOCOUTQ, &waiting) != 0)
        return 0;
    return waiting;
}

ssize_t TcpServer::Write(const std::uint8_t* data, std::size_t size) {
    if (connection_ < 0)
        return static_cast<ssize_t>(size); // into the void, as on a line nobody listens to
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE.
    const ssize_t n = ::send(connection_, data, size, MSG_NOSIGNAL);
    if (n >= 0)
        return n;
    // 0 makes the Transmitter treat the write as a full buffer and cut the frame, while the
    // connection stays open.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return 0;
    CloseConnection();
    return -1;
}

ssize_t TcpServer::Read(std::uint8_t* data, std::size_t size) {
    if (connection_ < 0)
        return 0;
    const ssize_t n = ::recv(connection_, data, size, 0);
    if (n > 0)
        return n;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    // After this connection_ is -1, so the main loop's poll skips it; the 0 for end of stream also
    // ends Receive's read loop.
    CloseConnection(); // the application went away (end of stream or a reset)
    return n == 0 ? 0 : -1;
}

} // namespace rovesim
