// Control panel files as they come from a disk: any bytes at all. The input is the file. Its
// first 96 bytes either make a map of values 0..63 that saves back to the same bytes, or the
// file is refused (too short, or the first byte outside 97..160 is named) and nothing is taken.
// Reading the file from disk gives what parsing its bytes gives.

#include "FuzzInput.h"
#include "panels/PanelFile.h"

using namespace rove;
using rove::fuzz::AllOf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray file = AllOf(data, size);
    const PanelFileContent parsed = ParsePanelFile(file);
    using Status = PanelFileContent::Status;

    int firstBad = -1;
    for (int i = 0; i < kPanelSlots && i < file.size() && firstBad < 0; ++i) {
        const auto c = static_cast<std::uint8_t>(file[i]);
        if (c < kPanelFileFirstByte || c > kPanelFileLastByte)
            firstBad = i;
    }

    if (file.size() < kPanelSlots) {
        FUZZ_CHECK(parsed.status == Status::TooShort);
    } else if (firstBad >= 0) {
        FUZZ_CHECK(parsed.status == Status::BadValue);
        FUZZ_CHECK(parsed.badSlot == firstBad);
        FUZZ_CHECK(parsed.badByte == static_cast<std::uint8_t>(file[firstBad]));
    } else {
        FUZZ_CHECK(parsed.status == Status::Loaded);
    }
    if (parsed.status != Status::Loaded) {
        FUZZ_CHECK(parsed.map == PanelMap{}); // nothing of a refused file is taken
    } else {
        for (std::uint8_t v : parsed.map)
            FUZZ_CHECK(v <= 63);
        // round trip: the map saves as the file's first 96 bytes and a line end, and that
        // file loads as the same map
        const QByteArray bytes = PanelFileBytes(parsed.map);
        FUZZ_CHECK(bytes.size() == kPanelFileLength);
        FUZZ_CHECK(bytes.left(kPanelSlots) == file.left(kPanelSlots));
        FUZZ_CHECK(bytes.endsWith("\r\n"));
        const PanelFileContent again = ParsePanelFile(bytes);
        FUZZ_CHECK(again.status == Status::Loaded && again.map == parsed.map);
    }

    // the same bytes read from a file on disk
    const QString path = rove::fuzz::ScratchFolder() + QStringLiteral("/panel.cpf");
    rove::fuzz::PutFile(path, file);
    const PanelFileContent read = ReadPanelFile(path);
    FUZZ_CHECK(read.status == parsed.status);
    FUZZ_CHECK(read.map == parsed.map);
    return 0;
}
