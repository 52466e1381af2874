/*
 * Builds the message bytes of each SW-P-08 reply and notice this gateway sends. Byte keeps the low
 * 8 bits of a number, AppendWord writes 16 bits high byte first, and Ml puts the level in the low
 * nibble with matrix 0. Crosspoint and protect messages use the standard DIV/MOD 128 layout, and
 * extended ones use whole words. Dumps and name lists longer than one message are split into
 * several, each naming its first item.
 */
#include "gateway/swp08/Swp08Messages.h"

#include <algorithm>
#include <array>

namespace rove::gateway::swp08 {

namespace {

constexpr std::array<int, 5> kNameLengths{4, 8, 12, 16, 32};
// NamesPerMessage keeps whole messages within kSafeMessage bytes after a kNamesHeader-byte header.
constexpr int kSafeMessage = 128;
constexpr int kNamesHeader = 7; // EA matrix level length firstHi firstLo count
constexpr int kTalliesPerExtendedDump = 32;
constexpr int kProtectsPerDump = 32;

// Only the low 8 bits survive: 300 becomes 44.
char Byte(int value) {
    return static_cast<char>(value & 0xFF);
}

// High byte first: 300 is written as 01 2C.
void AppendWord(QByteArray& out, int value) {
    out += Byte(value >> 8);
    out += Byte(value);
}

// matrix 0 and the level in one byte
char Ml(int level) {
    // The matrix nibble is always 0, and levels above 15 keep only their low 4 bits: 17 becomes 1.
    return Byte(level & 0x0F);
}

} // namespace

int NameLength(int lengthCode) {
    return lengthCode >= 0 && lengthCode < static_cast<int>(kNameLengths.size())
               ? kNameLengths[static_cast<std::size_t>(lengthCode)]
               : 0;
}

int NamesPerMessage(int lengthCode) {
    const int length = NameLength(lengthCode);
    // Length code 1 (8 characters): (128 - 7) / 8 = 15 names. Code 0 (4 characters): 30 names.
    // Code 4 (32 characters): 3 names. A code with no length gives 0.
    return length == 0 ? 0 : std::min(32, (kSafeMessage - kNamesHeader) / length);
}

// Works per UTF-16 unit. Text is cut to `length` units, and every unit below 20h or above FFh
// becomes '?', so each half of a surrogate pair becomes '?'. Short names keep the trailing spaces.
QByteArray NameBytes(const QString& name, int length) {
    QByteArray out(length, ' ');
    const QString cut = name.left(length);
    for (qsizetype i = 0; i < cut.size(); ++i) {
        const char16_t c = cut[i].unicode();
        out[i] = c < 0x20 || c > 0xFF ? '?' : static_cast<char>(c);
    }
    return out;
}

QByteArray CrosspointMessage(std::uint8_t standardCode, bool extended, int level, int destination,
                             int source) {
    QByteArray m;
    // Extended layout: the code with 80h set, matrix 0, level, destination word, source word, and
    // a closing 0.
    if (extended) {
        m += Byte(standardCode | code::Extended);
        m += char(0);
        m += Byte(level);
        AppendWord(m, destination);
        AppendWord(m, source);
        m += char(0);
    } else {
        m += Byte(standardCode);
        m += Ml(level);
        // The multiplier byte holds destination DIV 128 in bits 6-4 and source DIV 128 in bits
        // 2-0. Destination 300 with source 5 gives 20h, then 44, then 5.
        m += Byte(((destination / 128) & 7) << 4 | ((source / 128) & 7));
        m += Byte(destination % 128);
        m += Byte(source % 128);
    }
    return m;
}

std::vector<QByteArray> TallyDump(bool extended, int level, const std::vector<int>& sources) {
    const int count = static_cast<int>(sources.size());
    // Always a single message: the count, a 0 byte, then each source's low 8 bits.
    if (!extended) {
        QByteArray m;
        m += Byte(code::TallyDump);
        m += Ml(level);
        m += Byte(count);
        m += char(0);
        for (const int s : sources)
            m += Byte(s);
        return {m};
    }
    std::vector<QByteArray> out;
    // 70 sources give three messages starting at destinations 0, 32 and 64, the last carrying 6.
    for (int first = 0; first < count; first += kTalliesPerExtendedDump) {
        const int n = std::min(kTalliesPerExtendedDump, count - first);
        QByteArray m;
        m += Byte(code::ExtTallyDump);
        m += char(0);
        m += Byte(level);
        m += Byte(n);
        AppendWord(m, first);
        for (int i = 0; i < n; ++i)
            AppendWord(m, sources[static_cast<std::size_t>(first + i)]);
        out.push_back(m);
    }
    return out;
}

std::vector<QByteArray> NamesMessages(std::uint8_t standardCode, bool extended, int level,
                                      int lengthCode, int first,
                                      const std::vector<QString>& names) {
    const int length = NameLength(lengthCode);
    const int per = NamesPerMessage(lengthCode);
    const int count = static_cast<int>(names.size());
    std::vector<QByteArray> out;
    // With length code 1, 40 names from 0 go out as 15, 15 and 10 names, with first items 0, 15
    // and 30.
    for (int at = 0; at < count; at += per) {
        const int n = std::min(per, count - at);
        QByteArray m;
        if (extended) {
            // EA / EB
            m += Byte(standardCode == code::SourceNames ? code::ExtSourceNames
                                                        : code::ExtDestinationNames);
            m += char(0);
            m += Byte(level);
        } else {
            m += Byte(standardCode);
            m += Ml(level);
        }
        m += Byte(lengthCode);
        m += Byte((first + at) / 256);
        m += Byte((first + at) % 256);
        m += Byte(n);
        for (int i = 0; i < n; ++i)
            m += NameBytes(names[static_cast<std::size_t>(at + i)], length);
        out.push_back(m);
    }
    return out;
}

QByteArray ProtectMessage(std::uint8_t code, int level, int state, int destination, int device) {
    QByteArray m;
    m += Byte(code);
    m += Ml(level);
    m += Byte(state & 3);
    // Same multiplier layout as a standard crosspoint, with the device in place of the source.
    m += Byte(((destination / 128) & 7) << 4 | ((device / 128) & 7));
    m += Byte(destination % 128);
    m += Byte(device % 128);
    return m;
}

std::vector<QByteArray> ProtectDump(int level, int first, const std::vector<ProtectWord>& words) {
    std::vector<QByteArray> out;
    const int count = static_cast<int>(words.size());
    for (int at = 0; at < count; at += kProtectsPerDump) {
        const int n = std::min(kProtectsPerDump, count - at);
        QByteArray m;
        m += Byte(code::ProtectDump);
        m += Ml(level);
        m += Byte(n);
        AppendWord(m, first + at);
        for (int i = 0; i < n; ++i) {
            const ProtectWord& w = words[static_cast<std::size_t>(at + i)];
            // State 1 with device 5 gives the word 1005h. The state is cut to 3 bits and the
            // device to 10 bits.
            AppendWord(m, (w.state & 7) << 12 | (w.device & 0x3FF));
        }
        out.push_back(m);
    }
    return out;
}

QByteArray DeviceNameMessage(int device, const QString& name) {
    QByteArray m;
    m += Byte(code::DeviceName);
    // The multiplier byte here carries only the device's DIV 128, in its low 3 bits.
    m += Byte((device / 128) & 7);
    m += Byte(device % 128);
    m += NameBytes(name, 8);
    return m;
}

QByteArray NamesUpdatedMessage(int type, int first, int count) {
    QByteArray m;
    m += Byte(code::NamesUpdated);
    m += Byte(type);
    m += char(0); // matrix
    m += char(0); // level
    AppendWord(m, first);
    m += Byte(count);
    return m;
}

// Each list's size goes in a single byte ahead of the codes: first the sent count, then the
// accepted count, then the sent codes, then the accepted ones.
QByteArray ImplementationMessage(const std::vector<std::uint8_t>& sent,
                                 const std::vector<std::uint8_t>& accepted) {
    QByteArray m;
    m += Byte(code::Implementation);
    m += Byte(static_cast<int>(sent.size()));
    m += Byte(static_cast<int>(accepted.size()));
    for (const std::uint8_t c : sent)
        m += Byte(c);
    for (const std::uint8_t c : accepted)
        m += Byte(c);
    return m;
}

} // namespace rove::gateway::swp08
