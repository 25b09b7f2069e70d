#pragma once

#include <memory>
#include <string>

namespace engine {
class BundleService;
}

// Where the downloadable level bundles come from. The build packs them from content/ and, unless the
// settings file of the data folder names a content server, they are fetched from there (a file address)
// through the same download, check and cache as from a server.
struct BundleSettings {
    static constexpr const char* kContentVersion = "622";
    static constexpr const char* kWorlds2And3 = "scenesm2m3";  // levels 16 to 30
    static constexpr const char* kWorld4 = "scenesm4m5";       // levels 31 and above
    // In the data folder: {"baseAddress": "https://..."} (http only to this machine, for a local server).
    static constexpr const char* kSettingsFile = "BundleServer.json";

    // The bundle of a level number; empty for the installed levels (1 to 15).
    static std::string BundleOfLevel(int levelNumber);
    static bool IsBundle(const std::string& name);

    static std::string DefaultBaseAddress();
    // The settings file's address when it names an acceptable one, else the default.
    static std::string BaseAddress(bool* isDefault = nullptr);

    // The service of a running game: libcurl, the cache in the data folder.
    static std::unique_ptr<engine::BundleService> MakeService();
};
