#pragma once
// The router behind a serial device server: the line is a raw TCP byte stream. One application
// is served at a time; a new connection takes the line over from the old one, and while nobody
// is connected the router's characters go nowhere.

#include "Line.h"

#include <string>

namespace rovesim {

class TcpServer final : public Line {
public:
    TcpServer() = default;
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;
    ~TcpServer() override;

    // Listens on host:port (port 0 picks a free one). host is a numeric IPv4 or IPv6 address.
    bool Listen(const std::string& host, int port, std::string& error);
    // "tcp://HOST:PORT" with the port actually listened on.
    const std::string& Address() const { return address_; }

    int ListenFd() const { return listen_; }
    int ConnectionFd() const { return connection_; } // -1 while nobody is connected
    // Takes a waiting connection, closing the one before it. Returns a log line, empty if none.
    std::string Accept();

    int WaitingForReader() const override;
    ssize_t Write(const std::uint8_t* data, std::size_t size) override;
    ssize_t Read(std::uint8_t* data, std::size_t size) override;
    bool HangUp() override;

private:
    void CloseConnection();

    int listen_ = -1;
    int connection_ = -1;
    std::string address_;
};

} // namespace rovesim
