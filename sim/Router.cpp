/*
 * Drives the crosspoints and the panel bank with the same frames. Apply hands a command frame to
 * both and describes what changed. NextStatusFrame fills the crosspoint part, then the panel part,
 * and advances the status frame count that the panels use as their write-delay clock.
 */
#include "Router.h"

namespace rovesim {

Router::Router(StartPattern pattern, std::optional<std::uint64_t> seed) {
    // With no seed, the crosspoints are reset with seed 0.
    xp_.Reset(pattern, seed.value_or(0));
}

bool Router::WellFormed(const Frame& command) {
    if (command[0] != kMarker)
        return false;
    for (int i = 1; i < kFrameLength; ++i) {
        const std::uint8_t c = command[static_cast<std::size_t>(i)];
        const bool layer1 = i >= LayerOffset(0) && i < LayerOffset(1);
        // Every byte after the marker must have the high bit set, except that the layer-1 section
        // may also carry bytes from kUndoFirst to kLockToggle.
        if ((c & kHigh) == 0 && !(layer1 && c >= kUndoFirst && c <= kLockToggle))
            return false;
    }
    const std::uint8_t flag = command[kWriteFlagOffset];
    return flag == kWriteFlagOn || flag == kWriteFlagOff;
}

std::vector<std::string> Router::Apply(const Frame& command) {
    std::vector<std::string> log;
    ++counters_.commandsApplied;

    // Note what may change, to describe it afterwards in the operator's numbering.
    Crosspoints before = xp_;
    const ApplyReport xr = xp_.Apply(command);
    counters_.routed += xr.routed;
    counters_.refused += xr.refused;
    counters_.lockToggles += xr.lockToggles;
    counters_.undos += xr.undos;
    // The full before/after comparison runs only when the report shows activity; destinations and
    // layers are logged 1-based.
    if (xr.routed + xr.lockToggles + xr.undos + xr.undosRefused + xr.refused > 0) {
        for (int dest = 0; dest < kDestinations; ++dest) {
            if (before.Locked(dest) != xp_.Locked(dest))
                log.push_back("dest " + std::to_string(dest + 1) +
                              (xp_.Locked(dest) ? " locked" : " unlocked"));
            for (int layer = 0; layer < kLayers; ++layer) {
                if (before.Source(dest, layer) != xp_.Source(dest, layer))
                    log.push_back("dest " + std::to_string(dest + 1) + " layer " +
                                  std::to_string(layer + 1) + " source " +
                                  std::to_string(xp_.Source(dest, layer) + 1));
            }
        }
        if (xr.refused > 0)
            log.push_back(std::to_string(xr.refused) + " pending crosspoint(s) held off by locks");
        if (xr.undosRefused > 0)
            log.push_back(std::to_string(xr.undosRefused) + " undo(s) of locked destinations");
    }

    // statusFrames_ is the count of frames begun so far, the base to which a delayed panel write
    // adds its delay.
    const PanelReport pr = panels_.Apply(command, statusFrames_);
    if (pr.written) {
        ++counters_.panelWrites;
        log.push_back("panel " + std::to_string(pr.address + 1) + " took a new map");
    } else if (pr.writeStarted) {
        log.push_back("panel " + std::to_string(pr.address + 1) + " write started");
    }
    return log;
}

Frame Router::NextStatusFrame(std::vector<std::string>& log) {
    Frame frame{};
    frame[0] = kMarker;
    xp_.FillStatus(frame);
    PanelReport completed;
    panels_.FillStatus(frame, statusFrames_, completed);
    if (completed.written) {
        ++counters_.panelWrites;
        log.push_back("panel " + std::to_string(completed.address + 1) + " took a new map");
    }
    // Incremented after filling, so the panel bank saw the count of frames begun before this one.
    ++statusFrames_;
    return frame;
}

} // namespace rovesim
