#include "engine/platform/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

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
    if (!present) return nlohmann::json::object();
    // A pipe or a huge file in its place reads as unreadable, never as a hang.
    const DataFile read = DataFile::Read(file, 1 << 20);
    if (!read) return std::nullopt;
    nlohmann::json j = nlohmann::json::parse(read.Text(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

void SetAside(const std::filesystem::path& file) {
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = file;
        aside += ".unreadable-" + std::to_string(n);
        std::error_code ec;
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(file, aside, ec);
        if (!ec)
            Log::Warning("preferences: " + file.string() + " could not be read; kept as " + aside.string());
        return;
    }
}

bool WriteAtomically(const nlohmann::json& j) {
    const std::filesystem::path file = PlayerPrefs::FilePath();
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    const std::string bytes = j.dump(2) + "\n";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Warning("preferences: cannot create " + temporary.string() + ": " + std::strerror(errno));
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temporary.c_str(), file.c_str()) != 0) {
        Log::Warning("preferences: cannot write " + file.string() + ": " + std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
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
    if (it == j->end() || !it->is_number_integer()) return defaultValue;
    const auto v = it->get<long long>();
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
    j.erase(key);
    return WriteAtomically(j);
}

}  // namespace engine
