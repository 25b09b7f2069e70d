#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A level bundle on disk: a gzip-compressed tar of JSON files only (level files at the top, proof replays
// under "replays/"). Anything else an archive may carry (absolute or climbing paths, links, devices,
// directories other than "replays", oversized entries, text that is not JSON) is refused whole.
class BundleArchive {
public:
    struct File {
        std::string name;  // "M2N01.json", "replays/M2N01.hard.json"
        std::string bytes;
    };

    struct Limits {
        std::size_t maxEntries = 512;
        std::uint64_t maxEntryBytes = std::uint64_t{4} << 20;
        std::uint64_t maxTotalBytes = std::uint64_t{64} << 20;
    };

    // The same files always give the same bytes (sorted, no dates, no owners).
    static std::optional<std::string> Pack(std::vector<File> files, std::string* error);
    // Every file of the archive, checked; nothing on a refusal.
    static std::optional<std::vector<File>> Read(const std::filesystem::path& archive, const Limits& limits,
                                                 std::string* error);
    // Reads, then writes the files into folder (made fresh); false leaves no folder behind.
    static bool Unpack(const std::filesystem::path& archive, const std::filesystem::path& folder,
                       const Limits& limits, std::string* error, std::uint64_t* unpackedBytes = nullptr);

    // An entry name a bundle may hold.
    static bool AllowedName(const std::string& name);

    static std::optional<std::string> Sha256OfFile(const std::filesystem::path& file, std::string* error);
    static std::string Sha256(const std::string& bytes);
};

}  // namespace engine
