#pragma once
// Routing files ("*.sav"): a snapshot of the router as it reports itself. 64 records of four
// bytes, one per destination in ascending order, then CR LF: 258 bytes. A record holds the
// layer-1, layer-2 and layer-3 sources as 97 + source ("a" for source 0 up to 0xA0 for source
// 63) and the lock state, "L" locked or "U" not. Restoring a file never switches anything
// directly: the text waits in LoadedRouting until Load_delay turns it into pending requests,
// which the command frames then carry to the router.

#include "link/CrosspointState.h"

#include <QByteArray>
#include <QString>

namespace rove {

class LinkTimer;

inline constexpr int kRoutingRecordLength = 4;
// The part of a file that is read back: the 64 records.
inline constexpr int kRoutingTextLength = kDestinations * kRoutingRecordLength;
// A saved file: the records and CR LF.
inline constexpr int kRoutingFileLength = kRoutingTextLength + 2;
inline constexpr std::uint8_t kFirstSourceCode = 97;     // source 0, "a"
inline constexpr std::uint8_t kLastSourceCode = 97 + 63; // source 63, 0xA0
inline constexpr char kLockedCode = 'L';
inline constexpr char kUnlockedCode = 'U';

// The 258 bytes of a routing file for the reported sources and locks.
QByteArray RoutingFileBytes(const CrosspointState& state);

// Writes the routing file of the reported state to path, whole or not at all: a file that is
// there already is replaced only once every byte of the new one is on the disk. On failure
// returns false, the old file is untouched, and error receives the text to show, with the
// system's reason.
bool SaveRoutingFile(const QString& path, const CrosspointState& state, QString* error);

// What is wrong with a routing text (the first 256 bytes of a file), or empty text when it can
// be applied: it must hold 64 records, and each of the three source bytes of a record must be
// 97..160. The lock byte is never read. Names the first bad record as the operator counts.
QString RoutingTextProblem(const QByteArray& text);

struct RoutingFileRead {
    QByteArray routing; // the first 256 bytes, when the file can be applied
    QString error;      // otherwise what to show, naming the file
    bool ok() const { return error.isEmpty(); }
};

// Reads the first 256 bytes of path (anything after them, the line end too, is ignored) and
// checks them. Only a regular file is read: a folder, a named pipe or a device is refused at
// once, and nothing waits for a pipe's writer.
RoutingFileRead ReadRoutingFile(const QString& path);

// An opened file waits to be applied: LoadedRouting := routing, LoadPending := true, and
// Load_delay starts its 500 ms again.
void HoldLoadedRouting(CrosspointState& state, LinkTimer& loadDelay, const QByteArray& routing);

// The whole file's apply: LoadPending := false, and every destination that is not locked gets the
// file's sources as requests with all three pending flags set. Locked destinations and the
// locks themselves are left alone. In the standard mode layer 3 asks for the saved source; in
// the AV_and_RS422 mode a layer-3 request that equals the destination's number or its saved
// source plus 64 is set back to its own destination's number. A text that cannot be applied
// (see RoutingTextProblem) changes no request. The application itself applies only what the
// operator approved in the preview (RoutingFileChanges.h, RoutingFileCommands).
void ApplyLoadedRouting(CrosspointState& state);

} // namespace rove
