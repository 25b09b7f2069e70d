/*
 * Keeps integers by key in one JSON file, with no state held between calls. Getters go through
 * Read, which tells a missing file (an empty object) from an unreadable one (nullopt) and changes
 * nothing on disk. Setters go through ReadForWrite, change one key in the object they get back and
 * hand the whole object to WriteAtomically, so the other keys survive each change.
 */
#include "engine/platform/PlayerPrefs.h"

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/DataFile.h"
#include "engine/platform/DataFolder.h"

namespace engine {
namespace {

// The stored object, or nothing when the file exists but is not a readable preference file.
std::optional<nlohmann::json> Read(bool& present) {
    const std::filesystem::path file = PlayerPrefs::FilePath();
    std::error_code ec;
    present = std::filesystem::exists(file, ec);
    // A missing file is an ordinary empty store, so the first write has nothing to set aside.
    if (!present) return nlohmann::json::object();
    // A pipe or a huge file in its place reads as unreadable, never as a hang.
    const DataFile read = DataFile::Read(file, 1 << 20);
    if (!read) return std::nullopt;
    // The false turns off exceptions: a syntax error comes back as a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(read.Text(), nullptr, false);
    // Valid JSON with another root, such as [1], is refused too, since the callers look values up
    // by key.
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

void SetAside(const std::filesystem::path& file) {
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = file;
        aside += ".unreadable-" + std::to_string(n);
        std::error_code ec;
        // Takes the first free number, so copies set aside earlier are kept.
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(file, aside, ec);
        if (!ec)
            Log::Warning("preferences: " + file.string() + " could not be read; kept as " + aside.string());
        return;
    }
}

bool WriteAtomically(const nlohmann::json& j) {
    std::string error;
    if (DataFile::Write(PlayerPrefs::FilePath(), j.dump(2) + "\n", &error)) return true;
    Log::Warning("preferences: " + error);
    return false;
}

// Reads for a change: an unreadable file is set aside and the change starts from nothing.
nlohmann::json ReadForWrite() {
    bool present = false;
    std::optional<nlohmann::json> j = Read(present);
    if (j) return *j;
    SetAside(PlayerPrefs::FilePath());
    return nlohmann::json::object();
}

}  // namespace

std::filesystem::path PlayerPrefs::FilePath() {
    return DataFolder::Path() / "prefs.json";
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    bool present = false;
    const std::optional<nlohmann::json> j = Read(present);
    if (!j) return defaultValue;
    const auto it = j->find(key);
    // A value of another kind, such as 1.5 or "3", gives the default and is not converted.
    if (it == j->end() || !it->is_number_integer()) return defaultValue;
    const auto v = it->get<long long>();
    // Checked while still 64 bits wide: 3000000000 would not fit an int, so it gives the default.
    if (v < INT32_MIN || v > INT32_MAX) return defaultValue;
    return static_cast<int>(v);
}

bool PlayerPrefs::SetInt(const std::string& key, int value) {
    nlohmann::json j = ReadForWrite();
    j[key] = value;
    return WriteAtomically(j);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    bool present = false;
    const std::optional<nlohmann::json> j = Read(present);
    return j && j->contains(key);
}

bool PlayerPrefs::DeleteKey(const std::string& key) {
    nlohmann::json j = ReadForWrite();
    // Erasing an absent key does nothing, yet the file is still written.
    j.erase(key);
    return WriteAtomically(j);
}

}  // namespace engine
