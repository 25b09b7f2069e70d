// Fuzzes the save file reader: any bytes must give a record or a message, never a crash, a hang or a huge
// allocation (run with -malloc_limit_mb). A record that reads must write, and read back the same; repaired,
// it must be sound, and a second repair must find nothing.

#include <cstdint>
#include <cstdlib>

#include "engine/platform/NrbfReader.h"
#include "engine/platform/NrbfWriter.h"
#include "progress/SaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SaveFile::ReadResult read = SaveFile::Decode({data, size});
    if (!read) {
        if (read.error.empty()) std::abort();
    } else {
        // Whatever reads, repaired, is a record the game can hold: every level, every list its length.
        SaveData repaired = *read.data;
        repaired.Repair();
        if (!repaired.CheckInvariants().empty() || !repaired.Repair().empty()) std::abort();
        const std::vector<std::uint8_t> bytes = SaveFile::Encode(*read.data);
        const SaveFile::ReadResult again = SaveFile::Decode(bytes);
        // Compared as bytes, since a rarity may be NaN.
        if (!again || SaveFile::Encode(*again.data) != bytes) std::abort();
    }

    // The generic layer on its own, without the save's list of classes.
    const auto document = engine::NrbfReader::Read({data, size});
    if (document.document) {
        const auto written = engine::NrbfWriter::Write(*document.document);
        if (written.bytes) engine::NrbfReader::Read(*written.bytes);
    } else if (document.error.empty()) {
        std::abort();
    }
    return 0;
}
