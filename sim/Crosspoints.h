#pragma once
// The router's switching state: the source of every destination on each layer, the
// destination locks and what an undo goes back to.

#include "Wire.h"

#include <array>
#include <cstdint>

namespace rovesim {

enum class StartPattern { Zero, Identity, Seeded };

// What one command frame did, for the log and the counters.
struct ApplyReport {
    int routed = 0;  // crosspoints changed
    int refused = 0; // pending crosspoints of locked destinations
    int lockToggles = 0;
    int undos = 0;        // destinations whose undo was carried out
    int undosRefused = 0; // undo of a locked destination
};

enum class RouteResult { Changed, Unchanged, Locked };

class Crosspoints {
public:
    void Reset(StartPattern pattern, std::uint64_t seed);

    int Source(int dest, int layer) const { return source_[layer][dest]; }
    bool Locked(int dest) const { return locked_[dest]; }

    // Routes source to dest on layer unless dest is locked; a change is remembered for undo.
    RouteResult Route(int dest, int layer, int source);
    void SetLocked(int dest, bool locked) { locked_[dest] = locked; }
    // Swaps each named layer (bit 0 = layer 1 ...) back to its remembered source, so a second
    // undo redoes. Returns false for a locked destination.
    bool Undo(int dest, int layerMask);

    // Applies a well-formed command frame. The lock toggle and undo codes act on the first
    // frame of a run of frames that carry them for a destination.
    ApplyReport Apply(const Frame& command);

    // Writes the crosspoint part (offsets 1..192) of a status frame.
    void FillStatus(Frame& status) const;

private:
    enum class Special : std::uint8_t { None, Undo, Lock };

    std::array<std::array<std::uint8_t, kDestinations>, kLayers> source_{};
    std::array<std::array<std::uint8_t, kDestinations>, kLayers> previous_{};
    std::array<bool, kDestinations> locked_{};
    std::array<Special, kDestinations> lastSpecial_{};
};

} // namespace rovesim
