#pragma once
// The simulated router: crosspoints and control panels behind the link. It applies command
// frames and produces the status frames that the transmitter sends.

#include "Crosspoints.h"
#include "Panels.h"
#include "Wire.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rovesim {

struct RouterCounters {
    long commandsApplied = 0;
    long routed = 0;
    long refused = 0;
    long lockToggles = 0;
    long undos = 0;
    long panelWrites = 0;
};

class Router {
public:
    Router(StartPattern pattern, std::optional<std::uint64_t> seed);

    Crosspoints& Xp() { return xp_; }
    const Crosspoints& Xp() const { return xp_; }
    PanelBank& Panels() { return panels_; }
    const PanelBank& Panels() const { return panels_; }
    const RouterCounters& Counters() const { return counters_; }

    // Applies a well-formed command frame. Returns log lines describing what changed.
    std::vector<std::string> Apply(const Frame& command);

    // Builds the next status frame from the current state. Log lines go to log.
    Frame NextStatusFrame(std::vector<std::string>& log);

    // Checks that a 291-byte block cut on the marker is laid out like a command frame.
    static bool WellFormed(const Frame& command);

private:
    Crosspoints xp_;
    PanelBank panels_;
    RouterCounters counters_;
    long statusFrames_ = 0;
};

} // namespace rovesim
