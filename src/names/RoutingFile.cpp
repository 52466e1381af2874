/*
 * Turns the reported crosspoint state into routing-file bytes, and routing text back into
 * requests. Saving encodes each destination's three reported sources and its lock. Reading checks
 * the first 256 bytes with RoutingTextProblem. HoldLoadedRouting parks accepted text in the state
 * and restarts the load timer. ApplyLoadedRouting then checks the parked text again before writing
 * requests and pending flags for unlocked destinations.
 */
#include "names/RoutingFile.h"

#include "link/LinkTimer.h"
#include "settings/WholeFile.h"

#include <QDir>

namespace rove {

namespace {

// Bytes go through uint8_t because QByteArray holds char. Where char is signed, source 63's byte
// 160 would otherwise compare as negative and fail the 97..160 check.
std::uint8_t Code(const QByteArray& text, int at) {
    return static_cast<std::uint8_t>(text[at]);
}

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

QByteArray RoutingFileBytes(const CrosspointState& state) {
    QByteArray bytes;
    // Exactly 258 bytes: four per destination, plus CR LF.
    bytes.reserve(kRoutingFileLength);
    for (std::size_t i = 0; i < kDestinations; ++i) {
        // reported sources are 0..63; the mask keeps every byte inside 97..160 regardless
        bytes.append(static_cast<char>(kFirstSourceCode + (state.VideoSource[i] & 63)));
        bytes.append(static_cast<char>(kFirstSourceCode + (state.Audio1Source[i] & 63)));
        bytes.append(static_cast<char>(kFirstSourceCode + (state.Audio2Source[i] & 63)));
        bytes.append(state.DestinationLocked[i] ? kLockedCode : kUnlockedCode);
    }
    bytes.append("\r\n");
    return bytes;
}

bool SaveRoutingFile(const QString& path, const CrosspointState& state, QString* error) {
    QString failure;
    if (WriteWholeFile(path, RoutingFileBytes(state), &failure))
        return true;
    // error may be null, in which case the failure shows only in the return value.
    if (error)
        *error =
            QStringLiteral("The routing file %1 could not be saved: %2").arg(Shown(path), failure);
    return false;
}

QString RoutingTextProblem(const QByteArray& text) {
    // Only a short text is refused; any bytes past the first 256 are never examined.
    if (text.size() < kRoutingTextLength)
        return QStringLiteral("it holds %1 bytes, but a routing file holds 64 records of %2 bytes "
                              "(%3 bytes) and a line end")
            .arg(text.size())
            .arg(kRoutingRecordLength)
            .arg(kRoutingTextLength);
    for (int i = 0; i < kDestinations; ++i) {
        for (int layer = 0; layer < 3; ++layer) {
            const std::uint8_t c = Code(text, i * kRoutingRecordLength + layer);
            // Example: a byte 96 at offset 9 is reported as record 3 (9 / 4 = 2, plus 1) and layer
            // 2 (9 % 4 = 1, plus 1).
            if (c < kFirstSourceCode || c > kLastSourceCode)
                return QStringLiteral("record %1 (Destination %1) holds the byte %2 in place of "
                                      "its layer-%3 source (97 to 160)")
                    .arg(i + 1)
                    .arg(c)
                    .arg(layer + 1);
        }
    }
    return {};
}

RoutingFileRead ReadRoutingFile(const QString& path) {
    RoutingFileRead result;
    const FileStart start = ReadFileStart(path, kRoutingTextLength);
    if (!start.ok()) {
        result.error =
            QStringLiteral("The routing file %1 cannot be read: %2").arg(Shown(path), start.error);
        return result;
    }
    const QByteArray& text = start.bytes;
    const QString problem = RoutingTextProblem(text);
    if (!problem.isEmpty()) {
        result.error =
            QStringLiteral(
                "%1 is not a routing file that can be restored: %2. Nothing was changed.")
                .arg(Shown(path), problem);
        return result;
    }
    result.routing = text;
    return result;
}

void HoldLoadedRouting(CrosspointState& state, LinkTimer& loadDelay, const QByteArray& routing) {
    state.LoadedRouting = routing;
    state.LoadPending = true;
    loadDelay.restart();
}

void ApplyLoadedRouting(CrosspointState& state) {
    // LoadPending is cleared before the check, so a text that cannot be applied still ends the
    // pending load.
    state.LoadPending = false;
    const QByteArray& text = state.LoadedRouting;
    if (!RoutingTextProblem(text).isEmpty())
        return;
    for (int i = 0; i < kDestinations; ++i) {
        const auto d = static_cast<std::size_t>(i);
        // A locked destination keeps its requests and pending flags untouched.
        if (state.DestinationLocked[d])
            continue;
        const int at = i * kRoutingRecordLength;
        // Example: a record starting with byte 99 requests video source 2.
        state.VideoRequest[d] = static_cast<std::uint8_t>(Code(text, at) - kFirstSourceCode);
        state.Audio1Request[d] = static_cast<std::uint8_t>(Code(text, at + 1) - kFirstSourceCode);
        const std::uint8_t layer3 = Code(text, at + 2);
        if (!state.AvRs422Mode) {
            // the saved source itself, so that the pending flag clears once the router reports it
            state.Audio2Request[d] = static_cast<std::uint8_t>(layer3 - kFirstSourceCode);
        } else {
            // data ports: a request naming this destination, or its saved source plus 64, goes
            // back to its own destination
            const auto savedPlus64 = static_cast<std::uint8_t>(layer3 - 33);
            for (std::size_t j = 0; j < kDestinations; ++j) {
                if (state.Audio2Request[j] == i || state.Audio2Request[j] == savedPlus64)
                    state.Audio2Request[j] = static_cast<std::uint8_t>(j);
            }
        }
        // All three flags are set even in the data mode, where this destination's own layer-3
        // request may not have been changed.
        state.VideoPending[d] = true;
        state.Audio1Pending[d] = true;
        state.Audio2Pending[d] = true;
    }
}

} // namespace rove
