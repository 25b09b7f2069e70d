#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "progress/SaveData.h"

// "Save.dat": one SaveData in the .NET binary serialisation format (MS-NRBF), with the layouts the .NET base
// library gives List<T> and Dictionary<string, List<bool>>. Reading is strict, since anyone can edit the
// file, though a value whose intent is clear is repaired rather than refused; writing is atomic, and a file that cannot be read is kept aside, never overwritten.
class SaveFile {
public:
    static constexpr const char* kFileName = "Save.dat";
    // The largest file the reader takes; a real save is about 10 KB.
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;
    // Objects and values the reader takes: a real save has about 2000.
    static constexpr std::size_t kMaxValues = std::size_t{1} << 16;

    struct Options {
        // The library recorded for SaveData and AllUnlockableElements+Trick; any name is accepted when
        // reading.
        std::string libraryName = "CupcakeSkate, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    };

    struct ReadResult {
        std::optional<SaveData> data;
        std::string error;     // set when data is empty
        bool missing = false;  // there is no file at all
        // Values read in place of ones that made no sense (a null entry left out, a Boolean byte of 2).
        std::vector<std::string> repairs;
        explicit operator bool() const { return data.has_value(); }
    };

    struct WriteResult {
        bool ok = false;
        std::string error;
        std::filesystem::path
            setAside;  // where an unreadable file that was in the way went, if there was one
        std::filesystem::path temporary;  // from WriteTemporary: the file written
        explicit operator bool() const { return ok; }
    };

    struct SetAsideResult {
        std::optional<std::filesystem::path> path;
        std::string error;
        explicit operator bool() const { return path.has_value(); }
    };

    static std::vector<std::uint8_t> Encode(const SaveData& data, const Options& options);
    static std::vector<std::uint8_t> Encode(const SaveData& data) { return Encode(data, Options{}); }
    static ReadResult Decode(std::span<const std::uint8_t> bytes);

    // Reads the whole file (never blocking, only a regular file); a missing file, a file too large and a
    // damaged one each give a message.
    static ReadResult Read(const std::filesystem::path& file);

    // Writes a temporary file beside the target, flushes it to the disk and renames it over the target, so
    // that the old save stays whole until the new one is. A link is followed to the file it names, which is
    // the one replaced. An existing target that does not read as a save is set aside first (dated with now,
    // or the device clock).
    static WriteResult Write(const std::filesystem::path& file, const SaveData& data, const Options& options,
                             std::optional<engine::DateTime> now = std::nullopt);
    static WriteResult Write(const std::filesystem::path& file, const SaveData& data) {
        return Write(file, data, Options{});
    }

    // Moves a file out of the way under a dated name beside it ("Save.dat.unreadable-20250131-101502"), never
    // replacing another file.
    static SetAsideResult SetAside(const std::filesystem::path& file, const engine::DateTime& now);

    // The file a save of `file` replaces: `file` itself, or where its links lead.
    static std::filesystem::path Target(const std::filesystem::path& file);
    // Temporary files are "Save.dat.tmp-" and a fresh suffix.
    static constexpr const char* kTemporarySuffix = ".tmp-";
    // Removes the temporaries that saves cut off before their rename left beside the target (at start-up).
    static void ClearTemporaries(const std::filesystem::path& file);

    // The two steps of Write, apart so that a save cut off between them can be tested.
    static WriteResult WriteTemporary(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
    static WriteResult Replace(const std::filesystem::path& file, const std::filesystem::path& temporary);
};
