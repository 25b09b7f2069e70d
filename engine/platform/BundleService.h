#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/BundleArchive.h"
#include "engine/platform/BundleManifest.h"
#include "engine/platform/BundleTransport.h"

namespace engine {

// Level bundles from a content server: the manifest of a content version at
// "<base>/vok/<version>/manifest.json", each bundle at "<base>/vok/<version>/<name>". A bundle is downloaded
// into a temporary file of the cache (resumed with a range request after an interruption), checked against
// the manifest's size and sha-256, unpacked (level data only), and installed by one rename; a bundle that
// fails any check leaves nothing installed and the cached copy it would replace untouched.
//
// Nothing here waits: Begin... starts work, Poll (once per frame) moves it on, State tells where it is.
// One service is current at a time: made by its constructor, cleared by its destructor.
class BundleService {
public:
    struct Options {
        std::filesystem::path cacheFolder;  // empty: "bundles" in the data folder, as it is when used
        std::string contentVersion = "622";
        std::uint64_t cacheQuotaBytes = std::uint64_t{256} << 20;
        std::uint64_t maxManifestBytes = 64 * 1024;
        BundleArchive::Limits limits;
    };
    enum class State { Idle, Working, Ready, Failed };

    explicit BundleService(std::unique_ptr<BundleTransport> transport);
    BundleService(std::unique_ptr<BundleTransport> transport, Options options);
    ~BundleService();
    BundleService(const BundleService&) = delete;
    BundleService& operator=(const BundleService&) = delete;

    static BundleService* Current();

    // https only; plain http only to this machine (tests, a local server); file addresses only when
    // allowFile (the bundles the build packs).
    static bool AcceptableBase(std::string_view address, bool allowFile);
    // False (and the address unchanged) when refused.
    bool SetBaseAddress(const std::string& address, bool allowFile = false);
    const std::string& BaseAddress() const { return base_; }
    std::string AddressOf(const std::string& file) const;

    // Fetches the manifest. False when it cannot start (no base address).
    bool BeginInit();
    // Makes the bundle ready in the cache: at once when the cached copy is the manifest's (or, with no
    // manifest, when any copy is cached), else by downloading it. False when it cannot start.
    bool BeginLoad(const std::string& bundle);
    void Poll();
    void Cancel();

    State GetState() const { return state_; }
    const std::string& Error() const { return error_; }
    // Of the bundle being made ready: 0 to 1 (1 once ready).
    float Progress() const;
    bool Downloading() const { return state_ == State::Working && phase_ == Phase::Bundle; }
    const std::optional<BundleManifest>& Manifest() const { return manifest_; }
    BundleTransport& Transport() { return *transport_; }
    Options& Settings() { return options_; }

    // The cache of this content version, and an installed bundle's folder (empty when not installed).
    std::filesystem::path CacheFolder() const;
    std::filesystem::path CachedFolder(const std::string& bundle) const;
    std::optional<BundleManifest::Entry> CachedEntry(const std::string& bundle) const;
    // Whether the bundle is installed; with a hash, whether that version is.
    bool IsCached(const std::string& bundle, std::string_view hash = {}) const;
    // Removes every cached bundle of every content version.
    void ClearCache();

    // Checks a downloaded file against its entry and installs it (used by Poll, the tool and benchmarks).
    bool Install(const std::filesystem::path& file, const BundleManifest::Entry& entry, std::string* error);

private:
    enum class Phase { None, Manifest, Bundle };
    bool Fail(const std::string& message);
    void Finish();
    bool Receive(const char* data, std::size_t length);
    bool RestartFile();
    void CloseFile();
    std::filesystem::path PartPath(const BundleManifest::Entry& entry) const;
    std::uint64_t CacheBytes() const;

    std::unique_ptr<BundleTransport> transport_;
    Options options_;
    std::string base_;
    std::optional<BundleManifest> manifest_;
    State state_ = State::Idle;
    Phase phase_ = Phase::None;
    std::string error_;

    // The transfer under way.
    std::string manifestText_;
    BundleManifest::Entry entry_;
    std::FILE* part_ = nullptr;
    std::uint64_t have_ = 0;     // bytes of the bundle on disk
    std::uint64_t cacheUsed_ = 0;  // bytes of the cache besides this download
    std::string receiveError_;
    bool overflow_ = false;  // more bytes than the manifest says: the partial file is spoilt
};

}  // namespace engine
