#pragma once
// The router's end of the serial line: a pseudo-terminal. The application opens the slave
// side as its serial port; the router reads and writes the master side.

#include "Line.h"

#include <string>

namespace rovesim {

class Pty final : public Line {
public:
    Pty() = default;
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    ~Pty() override;

    // Opens a new pseudo-terminal, sets the slave raw at 38400 8N2 and keeps it open so that
    // the master stays usable while the application has the port closed.
    bool Open(std::string& error);
    const std::string& SlavePath() const { return slavePath_; }
    int MasterFd() const { return master_; }

    // Publishes the slave path as a symlink at path (a stale symlink there is replaced).
    bool Publish(const std::string& path, std::string& error);
    // Removes the published symlink if it still points at this pseudo-terminal.
    void Unpublish();

    // Characters written and not yet read by the application.
    int WaitingForReader() const override;

    ssize_t Write(const std::uint8_t* data, std::size_t size) override;
    ssize_t Read(std::uint8_t* data, std::size_t size) override;

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::string linkPath_;
};

} // namespace rovesim
