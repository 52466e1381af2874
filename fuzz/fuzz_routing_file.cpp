// Routing files as they come from a disk: any bytes at all. The input is the file. It is read
// back through the file system, checked and, when it can be applied, applied in both router
// modes over a state whose locks come from the file itself. Nothing may put a source above 63
// into layers 1 and 2, touch a locked destination or a lock, or accept a file that does not hold
// 64 records of sources 97..160.

#include "FuzzInput.h"
#include "names/RoutingFile.h"

using namespace rove;
using rove::fuzz::AllOf;

namespace {

// A file can be applied when its first 256 bytes are 64 records whose three source bytes are
// each 97..160; the lock byte is never looked at.
bool CanApply(const QByteArray& file) {
    if (file.size() < kRoutingTextLength)
        return false;
    for (int i = 0; i < kRoutingTextLength; ++i) {
        const auto c = static_cast<std::uint8_t>(file[i]);
        if (i % kRoutingRecordLength != 3 && (c < 97 || c > 160))
            return false;
    }
    return true;
}

// The state a router might be in: locks from the file's lock bytes, layer-3 requests from its
// layer-3 bytes (so that the AV_and_RS422 rule meets requests that name destinations).
CrosspointState StateFor(const QByteArray& file, bool avMode) {
    CrosspointState s;
    s.AvRs422Mode = avMode;
    for (int i = 0; i < kDestinations && (i + 1) * kRoutingRecordLength <= file.size(); ++i) {
        const auto d = static_cast<std::size_t>(i);
        const int at = i * kRoutingRecordLength;
        s.DestinationLocked[d] = file[at + 3] == kLockedCode;
        s.VideoRequest[d] = s.VideoSource[d] = static_cast<std::uint8_t>(file[at] & 63);
        s.Audio1Request[d] = s.Audio1Source[d] = static_cast<std::uint8_t>(file[at + 1] & 63);
        s.Audio2Source[d] = static_cast<std::uint8_t>(file[at + 2] & 63);
        s.Audio2Request[d] = static_cast<std::uint8_t>(file[at + 2] & 127);
    }
    return s;
}

void CheckApply(const QByteArray& text, bool avMode) {
    CrosspointState s = StateFor(text, avMode);
    const CrosspointState before = s;
    s.LoadedRouting = text;
    s.LoadPending = true;
    ApplyLoadedRouting(s);

    FUZZ_CHECK(!s.LoadPending);
    FUZZ_CHECK(s.DestinationLocked == before.DestinationLocked); // locks are never restored
    for (std::size_t d = 0; d < kDestinations; ++d) {
        FUZZ_CHECK(s.VideoRequest[d] <= 63 && s.Audio1Request[d] <= 63);
        FUZZ_CHECK(s.Audio2Request[d] <= 127);
        if (s.DestinationLocked[d]) {
            // a locked destination is skipped entirely (layer 3 of another destination may
            // still move it in the AV_and_RS422 mode)
            FUZZ_CHECK(s.VideoRequest[d] == before.VideoRequest[d]);
            FUZZ_CHECK(s.Audio1Request[d] == before.Audio1Request[d]);
            FUZZ_CHECK(!s.VideoPending[d] && !s.Audio1Pending[d]);
            continue;
        }
        const int at = static_cast<int>(d) * kRoutingRecordLength;
        FUZZ_CHECK(s.VideoRequest[d] == static_cast<std::uint8_t>(text[at]) - 97);
        FUZZ_CHECK(s.Audio1Request[d] == static_cast<std::uint8_t>(text[at + 1]) - 97);
        if (!avMode)
            FUZZ_CHECK(s.Audio2Request[d] == static_cast<std::uint8_t>(text[at + 2]) - 97);
        FUZZ_CHECK(s.VideoPending[d] && s.Audio1Pending[d] && s.Audio2Pending[d]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray file = AllOf(data, size);
    const QString path = rove::fuzz::ScratchFolder() + QStringLiteral("/routing.sav");
    rove::fuzz::PutFile(path, file);

    const RoutingFileRead read = ReadRoutingFile(path);
    const bool applicable = CanApply(file);
    FUZZ_CHECK(read.ok() == applicable);
    FUZZ_CHECK(RoutingTextProblem(file.left(kRoutingTextLength)).isEmpty() == applicable);
    if (!applicable) {
        FUZZ_CHECK(!read.error.isEmpty());
        // a text that cannot be applied changes no request, in either mode
        for (bool avMode : {false, true}) {
            CrosspointState s = StateFor(file, avMode);
            const CrosspointState before = s;
            s.LoadedRouting = file.left(kRoutingTextLength);
            ApplyLoadedRouting(s);
            FUZZ_CHECK(s.VideoRequest == before.VideoRequest);
            FUZZ_CHECK(s.Audio1Request == before.Audio1Request);
            FUZZ_CHECK(s.Audio2Request == before.Audio2Request);
            FUZZ_CHECK(s.VideoPending == before.VideoPending);
        }
        return 0;
    }

    FUZZ_CHECK(read.routing == file.left(kRoutingTextLength)); // the line end is not read
    CheckApply(read.routing, false);
    CheckApply(read.routing, true);

    // saving the state the file describes gives back its source bytes
    CrosspointState saved;
    for (int i = 0; i < kDestinations; ++i) {
        const auto d = static_cast<std::size_t>(i);
        const int at = i * kRoutingRecordLength;
        saved.VideoSource[d] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(file[at]) - 97);
        saved.Audio1Source[d] =
            static_cast<std::uint8_t>(static_cast<std::uint8_t>(file[at + 1]) - 97);
        saved.Audio2Source[d] =
            static_cast<std::uint8_t>(static_cast<std::uint8_t>(file[at + 2]) - 97);
        saved.DestinationLocked[d] = file[at + 3] == kLockedCode;
    }
    const QByteArray bytes = RoutingFileBytes(saved);
    FUZZ_CHECK(bytes.size() == kRoutingFileLength && bytes.endsWith("\r\n"));
    for (int i = 0; i < kRoutingTextLength; ++i) {
        if (i % kRoutingRecordLength != 3)
            FUZZ_CHECK(bytes[i] == file[i]);
        else
            FUZZ_CHECK(bytes[i] == (file[i] == kLockedCode ? kLockedCode : kUnlockedCode));
    }
    return 0;
}
