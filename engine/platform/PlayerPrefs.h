#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The small key-value preference store: whole numbers by key in one file of the data folder
// ("prefs.json"). Every write replaces the file atomically (a temporary file, flushed, renamed over the
// old one). A file that cannot be read counts as empty and is set aside under a new name before the next
// write, never overwritten. Nothing is cached: each call reads the file, so a restart sees what was set.
class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    // False (logged) when the file could not be written; the old file then stays as it was.
    static bool SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
    static bool DeleteKey(const std::string& key);

    static std::filesystem::path FilePath();
};

}  // namespace engine
