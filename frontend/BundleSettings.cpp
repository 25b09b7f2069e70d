/*
 * Decides which bundle holds a level and which address bundles are fetched from. BaseAddress reads
 * the settings file anew on each call and falls back to DefaultBaseAddress when the file is
 * missing, malformed or names an address that BundleService refuses. MakeService joins a curl
 * transport to a service carrying the content version.
 */
#include "frontend/BundleSettings.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/BundleService.h"
#include "engine/platform/CurlBundleTransport.h"
#include "engine/platform/DataFile.h"
#include "engine/platform/DataFolder.h"

std::string BundleSettings::BundleOfLevel(int levelNumber) {
    // 15 and below, zero included, give an empty name; 16 and 30 give the first bundle, and 31
    // upward the second, with no upper limit.
    if (levelNumber < 16) return {};
    return levelNumber <= 30 ? kWorlds2And3 : kWorld4;
}

bool BundleSettings::IsBundle(const std::string& name) { return name == kWorlds2And3 || name == kWorld4; }

std::string BundleSettings::DefaultBaseAddress() {
    const std::string path = std::filesystem::absolute(engine::PackedBundlesPath()).lexically_normal().string();
    // A file address: everything but plain characters percent-encoded.
    std::string address = "file://";
    // The bytes are read as unsigned, so those of a non-ASCII name stay valid for isalnum and as
    // indices into kHex. A space, 0x20, splits into 2 and 0 and becomes "%20".
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            address.push_back(static_cast<char>(c));
        } else {
            static const char* kHex = "0123456789ABCDEF";
            address += {'%', kHex[c >> 4], kHex[c & 15]};
        }
    }
    return address;
}

std::string BundleSettings::BaseAddress(bool* isDefault) {
    // Set first so that every fallback below reports the default; only an accepted address clears
    // it.
    if (isDefault) *isDefault = true;
    const auto file = engine::DataFolder::Path() / kSettingsFile;
    const engine::DataFile read = engine::DataFile::Read(file, 64 * 1024);
    if (read.missing) return DefaultBaseAddress();
    // With exceptions off, broken JSON comes back as a discarded value and takes the same fallback
    // as a missing key.
    const nlohmann::json settings = nlohmann::json::parse(read.Text(), nullptr, false);
    if (settings.is_discarded() || !settings.is_object() || !settings.contains("baseAddress") ||
        !settings["baseAddress"].is_string()) {
        engine::Log::Warning(file.string() + ": baseAddress: expected a text; the packed bundles are used");
        return DefaultBaseAddress();
    }
    const std::string address = settings["baseAddress"].get<std::string>();
    if (!engine::BundleService::AcceptableBase(address, false)) {
        engine::Log::Warning(file.string() + ": baseAddress \"" + address +
                             "\" refused (https only); the packed bundles are used");
        return DefaultBaseAddress();
    }
    if (isDefault) *isDefault = false;
    return address;
}

std::unique_ptr<engine::BundleService> BundleSettings::MakeService() {
    engine::BundleService::Options options;
    options.contentVersion = kContentVersion;
    return std::make_unique<engine::BundleService>(std::make_unique<engine::CurlBundleTransport>(), options);
}
