#pragma once
// Command-line options of rove-vodev-sim.

#include "Transmitter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rovesim {

struct PanelOption {
    int address = 0; // wire address 0..31
    int type = 0;    // 0..4
};

struct Options {
    bool help = false;
    std::string linkPath;
    int tcpPort = -1; // -1: the line is a pseudo-terminal; otherwise a TCP port (0: any free one)
    std::string tcpHost = "127.0.0.1";
    double rate = 1.0;
    std::optional<std::uint64_t> seed;
    bool identity = false;
    std::vector<PanelOption> panels;
    int panelWriteDelay = 0;
    long silentAfterMs = -1; // -1: no silence planned
    long silentForMs = 0;
    Faults faults;
    bool verbose = false;
};

// Parses argv. Returns false with a message in error on a bad option.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);

const char* HelpText();

// Number parsing shared with the stdin commands; false unless the whole text is a number
// within [lo, hi].
bool ParseLong(const std::string& text, long lo, long hi, long& value);
bool ParseDouble(const std::string& text, double lo, double hi, double& value);

} // namespace rovesim
