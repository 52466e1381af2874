/*
 * Turns argv into an Options value and supplies the shared number parsers and the help text.
 * ParseOptions walks the arguments once. It splits a --name=value argument or else takes the next
 * argument as the value, checks each value with ParseLong, ParseDouble, ParseSeed or ParsePanel,
 * and stops with a message at the first bad one. Checks that involve several options run only
 * after the loop, so their outcome does not depend on option order. A repeated scalar option keeps
 * its last value.
 */
#include "Options.h"

#include "Wire.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace rovesim {

// Base 10 only. strtol may skip leading whitespace and take a sign, so " 12" and "+12" pass, while
// "12x" fails on end. errno is cleared first so that only this call's overflow (ERANGE) can reject
// the text.
bool ParseLong(const std::string& text, long lo, long hi, long& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi)
        return false;
    value = v;
    return true;
}

bool ParseDouble(const std::string& text, double lo, double hi, double& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // isfinite is needed because strtod accepts "nan", and NaN compares false with both bounds, so
    // the range test alone would let it through.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < lo || v > hi)
        return false;
    value = v;
    return true;
}

namespace {

bool ParseSeed(const std::string& text, std::uint64_t& seed) {
    // A leading '-' is refused outright because strtoull accepts a sign and would turn "-1" into
    // the largest value. Base 0 lets the seed be written in hex with 0x or in octal with a leading
    // 0.
    if (text.empty() || text[0] == '-')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0')
        return false;
    seed = v;
    return true;
}

// "5:2" gives wire address 4 and type 2, since the operator's 1-based address is stored 0-based. A
// text without ':' fails, as does one with either part out of range.
bool ParsePanel(const std::string& text, PanelOption& panel) {
    const auto colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    long address = 0;
    long type = 0;
    if (!ParseLong(text.substr(0, colon), 1, kPanelAddresses, address) ||
        !ParseLong(text.substr(colon + 1), 0, kPanelTypes - 1, type))
        return false;
    panel.address = static_cast<int>(address - 1);
    panel.type = static_cast<int>(type);
    return true;
}

} // namespace

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    bool silentAfterGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        // Only arguments starting with "--" are split at '=', so "--rate=2" carries its value. A
        // value such as "a=b" given as the next argument stays whole, because take reads it
        // straight from argv. A flag option written with '=' ignores the value.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            hasValue = true;
        }
        // Returns the text after '=' when there was one, so "--rate=" yields an empty value rather
        // than the next argument. Otherwise it consumes the next argument by advancing i, so the
        // loop does not read that value as an option.
        auto take = [&](std::string& out) {
            if (hasValue) {
                out = value;
                return true;
            }
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // Formats the error with the option and the expected form, and returns false so a branch
        // can return it directly.
        auto bad = [&](const std::string& v, const char* what) {
            error = "bad value '" + v + "' for " + arg + " (" + what + ")";
            return false;
        };

        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--identity") {
            options.identity = true;
        } else if (arg == "--verbose" || arg == "-v") {
            options.verbose = true;
        } else if (arg == "--link") {
            if (!take(options.linkPath))
                return false;
            // Reached with "--link=" or an empty next argument.
            if (options.linkPath.empty())
                return bad(options.linkPath, "a file path");
        } else if (arg == "--tcp") {
            std::string v;
            long port = 0;
            if (!take(v))
                return false;
            if (!ParseLong(v, 0, 65535, port))
                return bad(v, "a TCP port, 0..65535 (0: any free one)");
            // Port 0 stays distinct from the default -1, which means no TCP at all.
            options.tcpPort = static_cast<int>(port);
        } else if (arg == "--tcp-host") {
            if (!take(options.tcpHost))
                return false;
            if (options.tcpHost.empty())
                return bad(options.tcpHost, "a numeric IP address");
        } else if (arg == "--rate") {
            std::string v;
            if (!take(v))
                return false;
            if (!ParseDouble(v, 0.01, 1000.0, options.rate))
                return bad(v, "a factor from 0.01 to 1000");
        } else if (arg == "--seed") {
            std::string v;
            std::uint64_t seed = 0;
            if (!take(v))
                return false;
            if (!ParseSeed(v, seed))
                return bad(v, "a non-negative integer");
            // Assigning engages the optional even for seed 0; the --identity check below tests
            // exactly that.
            options.seed = seed;
        } else if (arg == "--panel") {
            std::string v;
            PanelOption panel;
            if (!take(v))
                return false;
            if (!ParsePanel(v, panel))
                return bad(v, "ADDRESS:TYPE, ADDRESS 1..32, TYPE 0..4");
            // Each --panel appends an entry; the same address given twice is kept twice here.
            options.panels.push_back(panel);
        } else if (arg == "--panel-write-delay") {
            std::string v;
            long n = 0;
            if (!take(v))
                return false;
            if (!ParseLong(v, 0, 100000, n))
                return bad(v, "a number of frames, 0..100000");
            options.panelWriteDelay = static_cast<int>(n);
        } else if (arg == "--silent-after-ms" || arg == "--silent-for-ms") {
            std::string v;
            long n = 0;
            if (!take(v))
                return false;
            if (!ParseLong(v, 0, 86400000, n))
                return bad(v, "milliseconds, 0..86400000");
            if (arg == "--silent-after-ms") {
                options.silentAfterMs = n;
                silentAfterGiven = true;
            } else {
                options.silentForMs = n;
            }
        } else if (arg == "--drop-rate" || arg == "--corrupt-rate" || arg == "--garbage-rate") {
            std::string v;
            double p = 0;
            if (!take(v))
                return false;
            if (!ParseDouble(v, 0.0, 1.0, p))
                return bad(v, "a probability from 0 to 1");
            if (arg == "--drop-rate")
                options.faults.dropRate = p;
            else if (arg == "--corrupt-rate")
                options.faults.corruptRate = p;
            else
                options.faults.garbageRate = p;
        } else {
            error = "unknown option '" + arg + "' (see --help)";
            return false;
        }
    }

    // This tests whether a seed was given, not its value, so --seed 0 still conflicts with
    // --identity.
    if (options.identity && options.seed) {
        error = "--identity and --seed exclude each other";
        return false;
    }
    // tcpPort stays -1 unless --tcp was given, so this fires for --tcp with --link in either
    // order.
    if (options.tcpPort >= 0 && !options.linkPath.empty()) {
        error = "--link names the pseudo-terminal, which --tcp replaces";
        return false;
    }
    // A start without a length is refused; this also catches an explicit --silent-for-ms 0 given
    // with --silent-after-ms.
    if (silentAfterGiven && options.silentForMs == 0) {
        error = "--silent-after-ms needs --silent-for-ms";
        return false;
    }
    // A length alone means silence from the start. For example, --silent-for-ms 500 leaves
    // silentAfterMs 0 and silentForMs 500. With no silence option, silentAfterMs stays -1.
    if (options.silentForMs > 0 && !silentAfterGiven)
        options.silentAfterMs = 0;
    return true;
}

// Returns a string literal with static storage, so the caller neither frees nor copies it.
const char* HelpText() {
    return R"(Usage: rove-vodev-sim [OPTION]...
Stands in for the 64 x 64 router on a pseudo-terminal. The first line on stdout is the
device path of the slave side (e.g. /dev/pts/7); open it as the serial port (38400 8N2).
With --tcp the router sits behind a serial device server instead: the first line is the
address to connect to (e.g. tcp://127.0.0.1:4001), a raw TCP byte stream.
Numbers are as the operator reads them: destinations and sources 1..64, layers 1..3,
panel addresses 1..32. Panel slots (0..95) and slot values (0..63) are raw.

Options:
  --link PATH              also publish the device as a symlink at PATH (removed at exit)
  --tcp PORT               serve the line on TCP PORT instead of a pseudo-terminal (0: any
                           free port); one connection at a time, a new one takes over
  --tcp-host ADDRESS       the numeric address to listen on (default 127.0.0.1)
  --rate FACTOR            line speed factor, 0.01..1000 (default 1: 38400 baud,
                           a 291-character frame every 83.4 ms; 2 = twice as fast)
  --seed N                 pseudo-random starting crosspoints and panel maps, reproducible;
                           also seeds the fault injection (default: all crosspoints 0)
  --identity               start with source = destination on every layer
  --panel ADDRESS:TYPE     attach a control panel, ADDRESS 1..32, TYPE 0..4 (repeatable);
                           its map starts as slot i = i mod 64 (random with --seed)
  --panel-write-delay N    a panel takes a written map N status frames after the first
                           command frame that writes it (default 0: at once)
  --silent-after-ms A      send nothing from A ms after start ...
  --silent-for-ms B        ... for B ms (alone: silent for the first B ms)
  --drop-rate P            lose each status character with probability P (0..1)
  --corrupt-rate P         flip one bit of each status character with probability P
  --garbage-rate P         put 1..16 random characters before a frame with probability P
  -v, --verbose            log what command frames change on stderr
  -h, --help               show this help

Commands on stdin, one per line, each answered by one line on stdout ("ok ...", "err ..."):
  route DEST LAYER SOURCE  route SOURCE to DEST on LAYER (1..3, or "all"); refused if locked
  lock DEST | unlock DEST  set or clear the lock of DEST
  undo DEST [LAYERS]       undo the last change of DEST on LAYERS (e.g. 13; default all)
  status [DEST]            sources of DEST (all destinations without DEST), "L" = locked
  panel ADDRESS TYPE       attach a panel (or change its type)
  detach ADDRESS           detach a panel
  map ADDRESS              print a panel's 96 slots
  silent MS                send nothing for MS ms (0 ends a silence)
  drop P | corrupt P | garbage P   change a fault rate
  rate FACTOR              change the line speed factor
  stats                    print the link statistics line
  reset                    restart the link statistics (counts and latencies from now on)
  hangup                   with --tcp: drop the application's connection (it may reconnect)
  help                     list the commands
  quit                     stop (like SIGINT or SIGTERM); end of stdin does not stop

At exit (quit, SIGINT, SIGTERM, SIGHUP) the statistics line is printed on stdout:
  stats sent=N answered=N commands=N ... latency_ms median=X p99=X max=X
sent: status frames sent whole; answered: status frames followed by a command frame before
the next one; latency: from the last character of a status frame written to the first
character (31) of its answer read.
)";
}

} // namespace rovesim
