#pragma once
// SW-P-08 messages as this gateway sends them (the message bytes of a frame, command byte
// first), built from numbers counted from 0 as on the wire. Standard messages carry matrix and
// level in one byte (matrix << 4 | level) and numbers as DIV 128 in a multiplier byte and MOD
// 128; extended ones separate matrix and level bytes and 16-bit big-endian numbers. Name
// messages number their first item in 256s. Pure functions, no state.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace rove::gateway::swp08 {

// The command codes this gateway knows.
namespace code {
inline constexpr std::uint8_t Interrogate = 0x01, Connect = 0x02, Tally = 0x03, Connected = 0x04,
                              DualStatusRequest = 0x08, DualStatus = 0x09,
                              ProtectInterrogate = 0x0A, ProtectTally = 0x0B, ProtectConnect = 0x0C,
                              ProtectConnected = 0x0D, ProtectDisconnect = 0x0E,
                              ProtectDisconnected = 0x0F, DeviceNameRequest = 0x11,
                              DeviceName = 0x12, ProtectDumpRequest = 0x13, ProtectDump = 0x14,
                              TallyDumpRequest = 0x15, TallyDump = 0x16, NamesUpdated = 0x1E,
                              ImplementationRequest = 0x61, Implementation = 0x62,
                              SourceNamesRequest = 0x64, SourceNameRequest = 0x65,
                              DestinationNamesRequest = 0x66, DestinationNameRequest = 0x67,
                              SourceNames = 0x6A, DestinationNames = 0x6B, UpdateNames = 0x75,
                              Extended = 0x80, ExtInterrogate = 0x81, ExtConnect = 0x82,
                              ExtTally = 0x83, ExtConnected = 0x84, ExtTallyDumpRequest = 0x95,
                              ExtTallyDump = 0x97, ExtSourceNamesRequest = 0xE4,
                              ExtSourceNameRequest = 0xE5, ExtDestinationNamesRequest = 0xE6,
                              ExtDestinationNameRequest = 0xE7, ExtSourceNames = 0xEA,
                              ExtDestinationNames = 0xEB;
} // namespace code

// Name lengths by their length code 00..04; 0 for a code that is none.
int NameLength(int lengthCode);
// Names of a length that one message carries: as many as keep the message within 128 bytes,
// which every client takes.
int NamesPerMessage(int lengthCode);
// A name as the wire carries it: Latin-1 (other characters as '?'), cut or space-padded to
// the length.
QByteArray NameBytes(const QString& name, int length);

// 03 / 04 (standard) or 83 / 84 (extended, with a closing 00): the source of a destination.
QByteArray CrosspointMessage(std::uint8_t standardCode, bool extended, int level, int destination,
                             int source);
// 16 (one message of every destination) or 97 (several, 32 destinations each): the sources of
// one level from destination 0.
std::vector<QByteArray> TallyDump(bool extended, int level, const std::vector<int>& sources);
// 6A / 6B (or EA / EB): names from `first`, in as many messages as they take.
std::vector<QByteArray> NamesMessages(std::uint8_t standardCode, bool extended, int level,
                                      int lengthCode, int first, const std::vector<QString>& names);
// 0B / 0D / 0F: the protect state of a destination and the device holding it.
QByteArray ProtectMessage(std::uint8_t code, int level, int state, int destination, int device);
// 14: the protect state from destination `first` on, a 16-bit word each (state in bits 14-12,
// device in bits 9-0), 32 in a message.
struct ProtectWord {
    int state = 0;
    int device = 0;
};
std::vector<QByteArray> ProtectDump(int level, int first, const std::vector<ProtectWord>& words);
// 12: a device's name, 8 characters.
QByteArray DeviceNameMessage(int device, const QString& name);
// 1E: names were changed: type (0 sources, 2 destinations), first and count.
QByteArray NamesUpdatedMessage(int type, int first, int count);
// 62: the codes sent, then the codes accepted.
QByteArray ImplementationMessage(const std::vector<std::uint8_t>& sent,
                                 const std::vector<std::uint8_t>& accepted);

} // namespace rove::gateway::swp08
