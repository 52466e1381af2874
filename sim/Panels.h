#pragma once
// The control panels attached to the router. Each has an address (0..31 on the wire), a type
// (0..4) and a map of 96 slots. Every status frame reports one panel: the one the latest
// command frame asks for when it is attached, otherwise the attached panels in turn.

#include "Wire.h"

#include <array>
#include <cstdint>
#include <optional>

namespace rovesim {

struct Panel {
    bool attached = false;
    std::uint8_t type = 0;
    PanelMap map{};
};

// What a command frame did to the panels.
struct PanelReport {
    bool writeStarted = false; // a delayed write was taken on
    bool written = false;      // a panel took a map
    int address = kNoPanel;
};

class PanelBank {
public:
    // A panel's map when it is attached: slot i = i mod 64, or pseudo-random with a seed.
    static PanelMap StartMap(std::optional<std::uint64_t> seed, int address);

    void SetWriteDelay(int frames) { writeDelay_ = frames; }

    void Attach(int address, int type, const PanelMap& map);
    void SetType(int address, int type) { panels_[address].type = static_cast<std::uint8_t>(type); }
    void Detach(int address);
    const Panel& At(int address) const { return panels_[address]; }
    int Requested() const { return requested_; }

    // Takes the panel part of a well-formed command frame; statusFrames is the number of
    // status frames begun so far (the clock of a delayed write).
    PanelReport Apply(const Frame& command, long statusFrames);

    // Writes the panel part (offsets 193..290) of the next status frame and returns the
    // reported address. A delayed write that is due completes first.
    int FillStatus(Frame& status, long statusFrames, PanelReport& completed);

private:
    struct PendingWrite {
        int address = 0;
        long due = 0;
        PanelMap map{};
    };

    std::array<Panel, kPanelAddresses> panels_{};
    int requested_ = kNoPanel;
    int nextInTurn_ = 0;
    int writeDelay_ = 0;
    std::optional<PendingWrite> pending_;
};

} // namespace rovesim
