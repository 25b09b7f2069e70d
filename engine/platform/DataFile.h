#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Reads a whole file of the data folder, which anyone can replace by something else: the file is opened
// without blocking (a named pipe or a device would otherwise hang the game in open) and only a regular file
// of at most maxBytes is read. Every reader of the data folder goes through here.
struct DataFile {
    std::optional<std::vector<std::uint8_t>> bytes;
    std::string error;     // set when bytes is empty; names the file
    bool missing = false;  // there is no file (or a link to nothing)
    explicit operator bool() const { return bytes.has_value(); }
    std::string Text() const { return bytes ? std::string(bytes->begin(), bytes->end()) : std::string(); }

    static DataFile Read(const std::filesystem::path& file, std::size_t maxBytes);
    // Replaces a file of the data folder whole or not at all: a temporary file beside it, flushed, then
    // renamed over it. False, with the reason in `error`, when it could not.
    static bool Write(const std::filesystem::path& file, const std::string& bytes, std::string* error);
};

}  // namespace engine
