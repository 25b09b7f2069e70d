#include "engine/platform/DataFolder.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::filesystem::path& Current() {
    static std::filesystem::path folder;
    return folder;
}
void Ensure(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    if (ec) Log::Error("Couldn't create the data folder " + p.string() + ": " + ec.message());
}
}  // namespace

std::filesystem::path DataFolder::DefaultPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "cupcake-skate";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "cupcake-skate";
    return std::filesystem::current_path() / "cupcake-skate-data";
}

const std::filesystem::path& DataFolder::Path() {
    if (Current().empty()) {
        Current() = DefaultPath();
        Ensure(Current());
    }
    return Current();
}

void DataFolder::Set(const std::filesystem::path& folder) {
    Current() = folder;
    Ensure(folder);
}

std::filesystem::path ContentPath() {
    if (const char* env = std::getenv("CUPCAKE_CONTENT"); env && *env) return env;
    return CUPCAKE_CONTENT_DIR;
}

std::filesystem::path PackedBundlesPath() {
    if (const char* env = std::getenv("CUPCAKE_BUNDLES"); env && *env) return env;
    return CUPCAKE_BUNDLE_DIR;
}

}  // namespace engine
