#pragma once
// The router's end of its serial line, as the transmitter and the receiver use it: a
// pseudo-terminal (Pty) or a raw TCP byte stream as a serial device server offers (TcpServer).

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace rovesim {

class Line {
public:
    virtual ~Line() = default;

    // Characters written and not yet taken by the application; very large while nobody is
    // there to take them.
    virtual int WaitingForReader() const = 0;
    // Non-blocking; return the count moved, 0 when nothing could be, -1 on a hard error.
    virtual ssize_t Write(const std::uint8_t* data, std::size_t size) = 0;
    virtual ssize_t Read(std::uint8_t* data, std::size_t size) = 0;
    // Drops the application's connection, as a device server that loses its network would.
    // False when the line has no connection to drop.
    virtual bool HangUp() { return false; }
};

} // namespace rovesim
