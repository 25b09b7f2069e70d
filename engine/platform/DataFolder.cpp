/*
 * Decides where the data folder, the content and the packed bundles are. The data folder is one
 * shared path, chosen by Set or else by the first call of Path. The other two are looked up in
 * turn in an environment variable, the installed prefix and a path compiled in.
 */
#include "engine/platform/DataFolder.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {
// An empty path means that no folder is chosen yet.
std::filesystem::path& Current() {
    static std::filesystem::path folder;
    return folder;
}
void Ensure(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    if (ec) Log::Error("Couldn't create the data folder " + p.string() + ": " + ec.message());
}
// An installed game keeps its files under its prefix: <prefix>/bin/cupcake-skate beside
// <prefix>/share/cupcake-skate/<name>. Found from where the program is, so a prefix may be moved (DESTDIR).
std::filesystem::path Installed(const char* name) {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // For /usr/bin/cupcake-skate and "content" this gives /usr/share/cupcake-skate/content. If
    // that is no folder, the empty result sends the caller to its compiled-in path.
    std::filesystem::path folder = program.parent_path().parent_path() / "share" / "cupcake-skate" / name;
    return std::filesystem::is_directory(folder, ec) ? folder : std::filesystem::path{};
}
}  // namespace

std::filesystem::path DataFolder::DefaultPath() {
    // A variable set to nothing counts as unset, here and below.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "cupcake-skate";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "cupcake-skate";
    return std::filesystem::current_path() / "cupcake-skate-data";
}

// Returns a reference to the shared path, so a later Set changes what the caller holds. A folder
// that cannot be created is only logged.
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
    // Read on each call, unlike the installed folder, which is looked up once.
    if (const char* env = std::getenv("CUPCAKE_CONTENT"); env && *env) return env;
    static const std::filesystem::path installed = Installed("content");
    return installed.empty() ? std::filesystem::path(CUPCAKE_CONTENT_DIR) : installed;
}

std::filesystem::path PackedBundlesPath() {
    if (const char* env = std::getenv("CUPCAKE_BUNDLES"); env && *env) return env;
    static const std::filesystem::path installed = Installed("bundles");
    return installed.empty() ? std::filesystem::path(CUPCAKE_BUNDLE_DIR) : installed;
}

}  // namespace engine
