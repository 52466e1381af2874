/*
 * Holds the panels by wire address and moves maps between them and the frames. Apply records the
 * address each command frame asks for and takes a written map either at once or as a single
 * pending write. FillStatus first completes a due pending write, then writes the asked-for or next
 * attached panel into the status frame. The count of status frames begun, passed in by the caller,
 * is the only clock of a delayed write.
 */
#include "Panels.h"

#include <random>

namespace rovesim {

PanelMap PanelBank::StartMap(std::optional<std::uint64_t> seed, int address) {
    PanelMap map{};
    if (!seed) {
        for (int i = 0; i < kPanelSlots; ++i)
            map[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 64);
        return map;
    }
    // Mixing address + 1 into the seed gives each panel its own reproducible map; the + 1 keeps
    // address 0 from using the bare seed.
    std::mt19937_64 rng(*seed ^ (0x9e3779b97f4a7c15ULL * static_cast<std::uint64_t>(address + 1)));
    for (auto& slot : map)
        slot = static_cast<std::uint8_t>(rng() % 64);
    return map;
}

void PanelBank::Attach(int address, int type, const PanelMap& map) {
    Panel& panel = panels_[static_cast<std::size_t>(address)];
    panel.attached = true;
    panel.type = static_cast<std::uint8_t>(type);
    panel.map = map;
}

void PanelBank::Detach(int address) {
    panels_[static_cast<std::size_t>(address)] = Panel{};
    if (pending_ && pending_->address == address)
        pending_.reset();
}

PanelReport PanelBank::Apply(const Frame& command, long statusFrames) {
    PanelReport report;
    // Every command frame sets the asked-for address, write or not, so the next status frame
    // reports that panel if it is attached.
    requested_ = command[kPanelAddressOffset] & 0x7f;
    const bool attached =
        requested_ < kPanelAddresses && panels_[static_cast<std::size_t>(requested_)].attached;
    if (command[kWriteFlagOffset] != kWriteFlagOn || !attached) {
        // No write, or a write to nobody: a delayed write that has not completed is dropped.
        pending_.reset();
        return report;
    }

    PanelMap map{};
    for (int k = 0; k < kPanelSlots; ++k)
        map[static_cast<std::size_t>(k)] =
            command[static_cast<std::size_t>(kPanelMapOffset + k)] & kSourceMask;

    report.address = requested_;
    Panel& panel = panels_[static_cast<std::size_t>(requested_)];
    if (writeDelay_ <= 0) {
        // With no delay, repeating the same write reports nothing new.
        report.written = panel.map != map;
        panel.map = map;
        return report;
    }
    if (panel.map == map) {
        // Already holds it: the application is still repeating a write that has completed.
        pending_.reset();
        return report;
    }
    // A write starts when none is pending or the pending one is for another panel, which it then
    // replaces. Example: with 10 frames begun and a delay of 3, due is 13. Frames 10..12 still
    // show the old map, and the frame built at count 13 shows the new one.
    if (!pending_ || pending_->address != requested_) {
        pending_ = PendingWrite{requested_, statusFrames + writeDelay_, map};
        report.writeStarted = true;
    } else {
        pending_->map = map; // the latest frame of the write wins
    }
    return report;
}

int PanelBank::FillStatus(Frame& status, long statusFrames, PanelReport& completed) {
    completed = PanelReport{};
    // Completing before the panel part is filled lets the very frame that reaches the due count
    // report the new map.
    if (pending_ && statusFrames >= pending_->due) {
        panels_[static_cast<std::size_t>(pending_->address)].map = pending_->map;
        completed.written = true;
        completed.address = pending_->address;
        pending_.reset();
    }

    int address = kNoPanel;
    if (requested_ < kPanelAddresses && panels_[static_cast<std::size_t>(requested_)].attached) {
        address = requested_;
    } else {
        // Round robin starting at nextInTurn_, which moves only when a panel is picked this way.
        // With no panel attached, the address stays kNoPanel.
        for (int step = 0; step < kPanelAddresses; ++step) {
            const int candidate = (nextInTurn_ + step) % kPanelAddresses;
            if (panels_[static_cast<std::size_t>(candidate)].attached) {
                address = candidate;
                nextInTurn_ = (candidate + 1) % kPanelAddresses;
                break;
            }
        }
    }

    status[kPanelAddressOffset] = static_cast<std::uint8_t>(address | kHigh);
    if (address == kNoPanel) {
        status[kPanelTypeOffset] = kHigh;
        for (int m = 0; m < kPanelSlots; ++m)
            status[static_cast<std::size_t>(kPanelMapOffset + m)] = kHigh;
        return address;
    }
    const Panel& panel = panels_[static_cast<std::size_t>(address)];
    status[kPanelTypeOffset] = static_cast<std::uint8_t>(panel.type | kHigh);
    for (int m = 0; m < kPanelSlots; ++m)
        status[static_cast<std::size_t>(kPanelMapOffset + m)] =
            static_cast<std::uint8_t>(panel.map[static_cast<std::size_t>(StatusSlotAt(m))] | kHigh);
    return address;
}

} // namespace rovesim
