// The stdin commands of the simulator. Destinations, sources and layers are numbered as the
// operator reads them (1..64, 1..3), panel addresses as the panel editor lists them (1..32).

#include "Simulator.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace rovesim {

namespace {

// Splits on any run of whitespace, so repeated or trailing spaces give no empty words and a blank
// line gives none.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// value is written only when the text parses within lo..hi, so a failed parse leaves it untouched.
bool Number(const std::string& text, long lo, long hi, int& value) {
    long v = 0;
    if (!ParseLong(text, lo, hi, v))
        return false;
    value = static_cast<int>(v);
    return true;
}

// Layers named by digits, e.g. "13" = layers 1 and 3; "all" = every layer. Returns a mask.
int LayerMask(const std::string& text) {
    // A character outside 1..3, or an empty text, gives 0, which every caller treats as a usage
    // error; "13" gives 1|4 = 5, and a repeated digit such as "11" just gives 1.
    if (text == "all")
        return 0x07;
    int mask = 0;
    for (char c : text) {
        if (c < '1' || c > '3')
            return 0;
        mask |= 1 << (c - '1');
    }
    return mask;
}

// Stored destinations and sources are zero-based; this adds 1 to each so the line reads as the
// operator numbers them.
std::string DestinationLine(const Crosspoints& xp, int dest) {
    return "dest " + std::to_string(dest + 1) + " layer1 " +
           std::to_string(xp.Source(dest, 0) + 1) + " layer2 " +
           std::to_string(xp.Source(dest, 1) + 1) + " layer3 " +
           std::to_string(xp.Source(dest, 2) + 1) + (xp.Locked(dest) ? " locked" : " unlocked");
}

// Returned after "ok " by help, so it must list the verbs that Command accepts.
const char* kUsage =
    "commands: route DEST LAYER SOURCE, lock DEST, unlock DEST, undo DEST "
    "[LAYERS], status [DEST], panel ADDRESS TYPE, detach ADDRESS, map ADDRESS, "
    "silent MS, drop P, corrupt P, garbage P, rate FACTOR, stats, reset, hangup, help, "
    "quit";

} // namespace

// Returns one reply line that starts with "ok" or "err"; quit is set only by quit or exit, and
// only the verb is matched without regard to case.
std::string Simulator::Command(const std::string& line, Clock::time_point now, bool& quit) {
    std::vector<std::string> w = Words(line);
    if (w.empty())
        return "err empty command (try help)";
    std::string verb = w[0];
    std::transform(verb.begin(), verb.end(), verb.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::size_t args = w.size() - 1;
    Crosspoints& xp = router_.Xp();
    PanelBank& panels = router_.Panels();
    int dest = 0;

    if (verb == "quit" || verb == "exit") {
        quit = true;
        return "ok quit";
    }
    if (verb == "help")
        return std::string("ok ") + kUsage;
    if (verb == "stats")
        return StatsLine();
    if (verb == "reset") {
        stats_.Restart();
        return "ok statistics restarted";
    }
    if (verb == "hangup") {
        if (!line_.HangUp())
            return "err no connection to hang up";
        Log("hung up on the application");
        return "ok hung up";
    }

    if (verb == "route") {
        int source = 0;
        // LayerMask is called only with exactly three words after the verb, and the size check
        // then allows one digit or "all", so "13" is refused here although undo accepts it.
        const int mask = args == 3 ? LayerMask(w[2]) : 0;
        if (args != 3 || !Number(w[1], 1, kDestinations, dest) || mask == 0 ||
            (w[2] != "all" && w[2].size() != 1) || !Number(w[3], 1, kSources, source))
            return "err usage: route DEST(1..64) LAYER(1..3|all) SOURCE(1..64)";
        // The lock is checked before any layer is routed, so a locked destination is left wholly
        // unchanged and gets its own message.
        --dest;
        if (xp.Locked(dest))
            return "err dest " + std::to_string(dest + 1) + " is locked";
        for (int layer = 0; layer < kLayers; ++layer) {
            if (mask & (1 << layer))
                xp.Route(dest, layer, source - 1);
        }
        return "ok " + DestinationLine(xp, dest);
    }
    if (verb == "lock" || verb == "unlock") {
        if (args != 1 || !Number(w[1], 1, kDestinations, dest))
            return "err usage: " + verb + " DEST(1..64)";
        // Sets the lock to the verb's meaning instead of toggling, so repeating lock or unlock
        // changes nothing.
        xp.SetLocked(dest - 1, verb == "lock");
        return "ok " + DestinationLine(xp, dest - 1);
    }
    if (verb == "undo") {
        // Without a LAYERS word every layer (mask 7) is undone; a bad LAYERS word gives 0 and a
        // usage error.
        const int mask = args == 2 ? LayerMask(w[2]) : 0x07;
        if (args < 1 || args > 2 || !Number(w[1], 1, kDestinations, dest) || mask == 0)
            return "err usage: undo DEST(1..64) [LAYERS, e.g. 13]";
        // Undo swaps with the remembered source, so a second undo of the same layers restores what
        // the first took back.
        if (!xp.Undo(dest - 1, mask))
            return "err dest " + std::to_string(dest) + " is locked";
        return "ok " + DestinationLine(xp, dest - 1);
    }
    if (verb == "status") {
        if (args == 1) {
            if (!Number(w[1], 1, kDestinations, dest))
                return "err usage: status [DEST(1..64)]";
            return "ok " + DestinationLine(xp, dest - 1);
        }
        if (args != 0)
            return "err usage: status [DEST(1..64)]";
        // Lists all destinations as dest:layer1,layer2,layer3 with L after a locked one, e.g. "
        // 5:2,2,7L".
        std::string out = "ok";
        for (int d = 0; d < kDestinations; ++d) {
            out += " " + std::to_string(d + 1) + ":" + std::to_string(xp.Source(d, 0) + 1) + "," +
                   std::to_string(xp.Source(d, 1) + 1) + "," + std::to_string(xp.Source(d, 2) + 1);
            if (xp.Locked(d))
                out += "L";
        }
        return out;
    }

    int address = 0;
    if (verb == "panel") {
        int type = 0;
        if (args != 2 || !Number(w[1], 1, kPanelAddresses, address) ||
            !Number(w[2], 0, kPanelTypes - 1, type))
            return "err usage: panel ADDRESS(1..32) TYPE(0..4)";
        // An attached panel keeps its map and only changes type; a new one gets a start map
        // derived from the run's seed and its address.
        if (panels.At(address - 1).attached)
            panels.SetType(address - 1, type);
        else
            panels.Attach(address - 1, type, PanelBank::StartMap(options_.seed, address - 1));
        return "ok panel " + std::to_string(address) + " type " + std::to_string(type);
    }
    if (verb == "detach") {
        if (args != 1 || !Number(w[1], 1, kPanelAddresses, address))
            return "err usage: detach ADDRESS(1..32)";
        panels.Detach(address - 1);
        return "ok panel " + std::to_string(address) + " detached";
    }
    if (verb == "map") {
        if (args != 1 || !Number(w[1], 1, kPanelAddresses, address))
            return "err usage: map ADDRESS(1..32)";
        const Panel& panel = panels.At(address - 1);
        if (!panel.attached)
            return "err panel " + std::to_string(address) + " is not attached";
        std::string out =
            "ok panel " + std::to_string(address) + " type " + std::to_string(panel.type) + " map";
        for (std::uint8_t value : panel.map)
            out += " " + std::to_string(value);
        return out;
    }

    if (verb == "silent") {
        long ms = 0;
        // Up to one day of silence; 0 ends at once, and a later silent command sets a new end
        // time.
        if (args != 1 || !ParseLong(w[1], 0, 86400000, ms))
            return "err usage: silent MS(0..86400000)";
        transmitter_.SilenceUntil(now + std::chrono::milliseconds(ms));
        return "ok silent " + std::to_string(ms) + " ms";
    }
    if (verb == "drop" || verb == "corrupt" || verb == "garbage") {
        double p = 0;
        if (args != 1 || !ParseDouble(w[1], 0.0, 1.0, p))
            return "err usage: " + verb + " P(0..1)";
        // Only the named rate is replaced; the other fault rates are read back and kept.
        Faults faults = transmitter_.CurrentFaults();
        (verb == "drop"      ? faults.dropRate
         : verb == "corrupt" ? faults.corruptRate
                             : faults.garbageRate) = p;
        transmitter_.SetFaults(faults);
        // Echoes the probability as typed, not the parsed value.
        return "ok " + verb + " " + w[1];
    }
    if (verb == "rate") {
        double factor = 0;
        if (args != 1 || !ParseDouble(w[1], 0.01, 1000.0, factor))
            return "err usage: rate FACTOR(0.01..1000)";
        transmitter_.SetRate(factor);
        return "ok rate " + w[1];
    }
    // Quotes the word as typed, before lowering its case.
    return "err unknown command '" + w[0] + "' (try help)";
}

} // namespace rovesim
