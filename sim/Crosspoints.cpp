/*
 * Holds each layer's source per destination, the source an undo returns to, and the locks. Reset
 * sets the start pattern and clears locks and special-code history; Apply turns a command frame
 * into lock toggles, undos and routes; FillStatus writes the state back into a status frame.
 */
#include "Crosspoints.h"

#include <random>
#include <utility>

namespace rovesim {

void Crosspoints::Reset(StartPattern pattern, std::uint64_t seed) {
    // mt19937_64's output is fixed by the standard, so a seed gives the same start everywhere.
    std::mt19937_64 rng(seed);
    for (int layer = 0; layer < kLayers; ++layer) {
        for (int dest = 0; dest < kDestinations; ++dest) {
            std::uint8_t src = 0;
            // Zero leaves every source at 0; Seeded draws layer by layer, destinations in order,
            // so the draw order fixes the pattern.
            if (pattern == StartPattern::Identity)
                src = static_cast<std::uint8_t>(dest);
            else if (pattern == StartPattern::Seeded)
                src = static_cast<std::uint8_t>(rng() % kSources);
            source_[layer][dest] = src;
            // Previous equals current at start, so an undo before any route changes nothing.
            previous_[layer][dest] = src;
        }
    }
    locked_.fill(false);
    lastSpecial_.fill(Special::None);
}

RouteResult Crosspoints::Route(int dest, int layer, int source) {
    if (locked_[dest])
        return RouteResult::Locked;
    auto& current = source_[layer][dest];
    // An unchanged route leaves previous_ alone, so re-sending the current source does not lose
    // the undo target.
    if (current == source)
        return RouteResult::Unchanged;
    previous_[layer][dest] = current;
    current = static_cast<std::uint8_t>(source);
    return RouteResult::Changed;
}

bool Crosspoints::Undo(int dest, int layerMask) {
    if (locked_[dest])
        return false;
    for (int layer = 0; layer < kLayers; ++layer) {
        if (layerMask & (1 << layer))
            std::swap(source_[layer][dest], previous_[layer][dest]);
    }
    return true;
}

ApplyReport Crosspoints::Apply(const Frame& command) {
    ApplyReport report;
    for (int dest = 0; dest < kDestinations; ++dest) {
        // The layer-1 character is either a crosspoint or a special code. Specials act before
        // the crosspoints of the same frame, so a lock set here already holds them off.
        const std::uint8_t first = command[static_cast<std::size_t>(LayerOffset(0) + dest)];
        Special special = Special::None;
        if (first == kLockToggle)
            special = Special::Lock;
        else if (first >= kUndoFirst && first <= kUndoLast)
            special = Special::Undo;

        // A special acts only when it differs from the last one seen for this destination, so a
        // code repeated across frames acts once; a frame without it re-arms it.
        if (special != Special::None && special != lastSpecial_[dest]) {
            if (special == Special::Lock) {
                locked_[dest] = !locked_[dest];
                ++report.lockToggles;
            } else if (Undo(dest, first & 0x07)) {
                ++report.undos;
            } else {
                ++report.undosRefused;
            }
        }
        lastSpecial_[dest] = special;

        for (int layer = 0; layer < kLayers; ++layer) {
            const std::uint8_t c = command[static_cast<std::size_t>(LayerOffset(layer) + dest)];
            // Only characters with both the high and the pending bit route; the others keep the
            // crosspoint.
            if ((c & kHigh) == 0 || (c & kPending) == 0)
                continue;
            switch (Route(dest, layer, c & kSourceMask)) {
            case RouteResult::Changed:
                ++report.routed;
                break;
            case RouteResult::Locked:
                ++report.refused;
                break;
            case RouteResult::Unchanged:
                break;
            }
        }
    }
    return report;
}

void Crosspoints::FillStatus(Frame& status) const {
    for (int layer = 0; layer < kLayers; ++layer) {
        for (int dest = 0; dest < kDestinations; ++dest) {
            auto c = static_cast<std::uint8_t>(source_[layer][dest] | kHigh);
            // The lock is reported only on the layer-2 character.
            if (layer == 1 && locked_[dest])
                c = static_cast<std::uint8_t>(c | kLockedBit);
            status[static_cast<std::size_t>(LayerOffset(layer) + dest)] = c;
        }
    }
}

} // namespace rovesim
