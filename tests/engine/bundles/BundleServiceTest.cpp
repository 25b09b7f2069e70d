/*
 * Drives BundleService over a transport that answers from memory, so that addresses, manifests,
 * verification, resuming and the cache can be checked without a network. MemoryServer owns the
 * service and its cache folder and keeps a pointer to the transport, whose files the tests change
 * between attempts. A test publishes a bundle with its manifest, lets BeginInit and then BeginLoad
 * run to their end by polling, and looks at the state, the cache folder and the requests made. The
 * installed copy has to outlive failed updates and a lost server.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "BundleTestSupport.h"
#include "engine/platform/MemoryBundleTransport.h"

namespace {

using engine::BundleService;
using State = engine::BundleService::State;

constexpr const char* kBase = "https://content.test";
// The transport's files are keyed by full address, so these must equal what the service forms from
// its base. The 622 in the path is also the version that ManifestOf writes unless told otherwise.
const std::string kManifestUrl = std::string(kBase) + "/vok/622/manifest.json";
const std::string kBundleUrl = std::string(kBase) + "/vok/622/scenesm2m3";

struct MemoryServer {
    bundletest::TempFolder tmp;
    // Not owned: the service holds the transport, so this is good for as long as the service
    // lives.
    engine::MemoryBundleTransport* server = nullptr;
    std::unique_ptr<BundleService> service;

    explicit MemoryServer(std::uint64_t quota = std::uint64_t{1} << 30) {
        auto transport = std::make_unique<engine::MemoryBundleTransport>();
        // Taken before the move below, which leaves transport empty.
        server = transport.get();
        BundleService::Options options;
        options.cacheFolder = tmp.path / "cache";
        options.cacheQuotaBytes = quota;
        service = std::make_unique<BundleService>(std::move(transport), options);
        EXPECT_TRUE(service->SetBaseAddress(kBase));
    }
    // Serves the bundle under the manifest entry given (by default its own).
    void Publish(const std::string& bytes, std::optional<engine::BundleManifest::Entry> entry = std::nullopt) {
        // Bytes and manifest entry are set apart, so a test can list a size or digest that the
        // served bytes do not have.
        server->files[kBundleUrl] = bytes;
        server->files[kManifestUrl] = bundletest::ManifestOf({entry.value_or(bundletest::EntryOf("scenesm2m3", bytes))});
    }
    // Tells which version is installed by the one character after the tag marker in M2N01.json.
    // The marker is 8 characters long, hence at + 8. A file that is not there reads as empty text
    // and gives an empty string.
    std::string CachedTag() const {
        std::ifstream in(service->CacheFolder() / "scenesm2m3" / "M2N01.json");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const auto at = text.find("\"tag\": \"");
        return at == std::string::npos ? "" : text.substr(at + 8, 1);
    }
};

TEST(BundleService, AcceptsHttpsAndOnlyTheExceptionsItMustServe) {
    // Plain http is accepted for the loopback hosts alone, and the whole host has to match:
    // 127.0.0.1.evil.example begins like one and is refused. allowFile opens file addresses and
    // nothing else, as the ftp and empty cases show.
    const struct {
        const char* address;
        bool allowFile;
        bool accepted;
    } cases[] = {
        {"https://cdn.example.org", false, true},
        {"https://cdn.example.org/games/", false, true},
        {"http://cdn.example.org", false, false},
        {"http://127.0.0.1:8622", false, true},
        {"http://localhost/", false, true},
        {"http://[::1]:9000", false, true},
        {"http://127.0.0.1.evil.example", false, false},
        {"http://localhost.evil.example/", false, false},
        {"file:///usr/share/game/bundles", false, false},
        {"file:///usr/share/game/bundles", true, true},
        {"ftp://cdn.example.org", true, false},
        {"https://", false, false},
        {"https:///etc", false, false},
        {"https://cdn.example.org/a b", false, false},
        {"", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BundleService::AcceptableBase(c.address, c.allowFile), c.accepted) << c.address;
    MemoryServer s;
    EXPECT_FALSE(s.service->SetBaseAddress("http://cdn.example.org"));
    EXPECT_EQ(s.service->BaseAddress(), kBase) << "a refused address changes nothing";
}

TEST(BundleService, DownloadsVerifiesAndInstallsWithProgressRising) {
    MemoryServer s;
    const std::string bundle = bundletest::LevelBundle(5);
    s.Publish(bundle);
    // Small pieces spread the download over many polls; in one piece there would be no progress
    // between 0 and 1 to look at.
    s.server->bytesPerPoll = 1000;
    ASSERT_TRUE(s.service->BeginInit());
    bundletest::Settle(*s.service);
    ASSERT_EQ(s.service->GetState(), State::Ready) << s.service->Error();
    EXPECT_FALSE(s.service->IsCached("scenesm2m3"));

    ASSERT_TRUE(s.service->BeginLoad("scenesm2m3"));
    std::vector<float> seen;
    while (s.service->GetState() == State::Working) {
        EXPECT_TRUE(s.service->Downloading());
        s.service->Poll();
        seen.push_back(s.service->Progress());
    }
    ASSERT_EQ(s.service->GetState(), State::Ready) << s.service->Error();
    // Also guards the reads of seen[1] below.
    ASSERT_GT(seen.size(), 3u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen[1], 0.0f);
    EXPECT_LT(seen[1], 1.0f);
    // The poll that leaves the Working state has to report full progress too.
    EXPECT_EQ(seen.back(), 1.0f);

    const auto entry = bundletest::EntryOf("scenesm2m3", bundle);
    EXPECT_TRUE(s.service->IsCached("scenesm2m3"));
    // With a hash given, the copy must also be of that version. EntryOf takes the hash from the
    // first 32 characters of the SHA-256.
    EXPECT_TRUE(s.service->IsCached("scenesm2m3", entry.hash));
    EXPECT_TRUE(s.service->IsCached("scenesm2m3", "00000000000000000000000000000000") == false);
    EXPECT_TRUE(std::filesystem::exists(s.service->CachedFolder("scenesm2m3") / "replays" / "M2N05.hard.json"));
    // Only the installed folder remains: no partial download, no staging folder.
    int entries = 0;
    // The iterator does not go into subfolders, so the installed bundle counts once however many
    // files it holds.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(s.service->CacheFolder())) ++entries;
    EXPECT_EQ(entries, 1);

    // Cached: the next load asks the server for nothing.
    const int starts = s.server->starts;
    ASSERT_TRUE(s.service->BeginLoad("scenesm2m3"));
    // Ready straight after BeginLoad, with no poll in between.
    EXPECT_EQ(s.service->GetState(), State::Ready);
    EXPECT_EQ(s.server->starts, starts);
}

TEST(BundleService, ABadSizeOrDigestInstallsNothingAndKeepsThePreviousCopy) {
    MemoryServer s;
    const std::string first = bundletest::LevelBundle(2, "a");
    s.Publish(first);
    ASSERT_TRUE(bundletest::InitAndLoad(*s.service, "scenesm2m3")) << s.service->Error();
    ASSERT_EQ(s.CachedTag(), "a");

    // A new version on the server, served spoilt in each way.
    const std::string second = bundletest::LevelBundle(2, "b");
    const auto entry = bundletest::EntryOf("scenesm2m3", second);
    std::string flipped = second;
    // The size stays right, so this case rests on the digest.
    flipped[flipped.size() / 2] ^= 0x20;
    auto shorter = entry;
    // The digest listed is still that of the full bundle, so the 10 bytes too many are what is
    // wrong here.
    shorter.size -= 10;
    const struct {
        const char* what;
        std::string served;
        engine::BundleManifest::Entry listed;
    } cases[] = {
        {"flipped byte", flipped, entry},
        {"truncated", second.substr(0, second.size() - 100), entry},
        {"longer than listed", second, shorter},
        {"another bundle", bundletest::LevelBundle(3, "c"), entry},
    };
    for (const auto& c : cases) {
        s.Publish(c.served, c.listed);
        // The manifest now lists another version than the installed one, so opening the old copy
        // must not count as success, even though that copy stays on disk.
        EXPECT_FALSE(bundletest::InitAndLoad(*s.service, "scenesm2m3")) << c.what;
        EXPECT_EQ(s.service->GetState(), State::Failed) << c.what;
        EXPECT_EQ(s.CachedTag(), "a") << c.what << ": the previous copy stays";
        EXPECT_FALSE(std::filesystem::exists(s.service->CacheFolder() / "scenesm2m3.unpack")) << c.what;
    }
    // The same service takes the good bundle after four failures, so nothing they left may stand
    // in its way.
    s.Publish(second);
    ASSERT_TRUE(bundletest::InitAndLoad(*s.service, "scenesm2m3")) << s.service->Error();
    EXPECT_EQ(s.CachedTag(), "b");
}

TEST(BundleService, AFullCacheFailsAndTheRetryResumesWhereItStopped) {
    const std::string bundle = bundletest::LevelBundle(8);
    // The quota is half the bundle, and pieces of 512 bytes let a part of it arrive before the
    // cache is full.
    MemoryServer s(bundle.size() / 2);
    s.Publish(bundle);
    s.server->bytesPerPoll = 512;
    EXPECT_FALSE(bundletest::InitAndLoad(*s.service, "scenesm2m3"));
    EXPECT_NE(s.service->Error().find("full"), std::string::npos) << s.service->Error();
    EXPECT_FALSE(s.service->IsCached("scenesm2m3"));

    s.service->Settings().cacheQuotaBytes = 1 << 30;
    ASSERT_TRUE(bundletest::InitAndLoad(*s.service, "scenesm2m3")) << s.service->Error();
    // The last request is the retry's bundle download. An offset above 0 means that the part
    // stored before the failure was kept and is being continued.
    EXPECT_GT(s.server->LastRequest().offset, 0u) << "the retry asks for the rest only";
    EXPECT_TRUE(s.service->IsCached("scenesm2m3"));
}

TEST(BundleService, ManifestFaultsAndMissingBundlesFail) {
    MemoryServer s;
    const std::string bundle = bundletest::LevelBundle(1);
    // The bundle itself is there throughout, so the manifest is what stops the loads below.
    s.server->files[kBundleUrl] = bundle;
    const struct {
        const char* what;
        std::optional<std::string> manifest;
    } cases[] = {
        {"no manifest", std::nullopt},
        {"not json", "<html>"},
        {"another version", bundletest::ManifestOf({bundletest::EntryOf("scenesm2m3", bundle)}, "611")},
        {"bad digest", R"({"version": "622", "bundles": [{"name": "scenesm2m3", "size": 3, "sha256": "xyz"}]})"},
        {"huge", std::string(100000, ' ')},
    };
    for (const auto& c : cases) {
        // Each case replaces or removes the manifest of the one before, as they share one server.
        if (c.manifest) s.server->files[kManifestUrl] = *c.manifest;
        else s.server->files.erase(kManifestUrl);
        // A failed service must accept a new BeginInit; the table runs through five of them in a
        // row.
        ASSERT_TRUE(s.service->BeginInit());
        bundletest::Settle(*s.service);
        EXPECT_EQ(s.service->GetState(), State::Failed) << c.what;
        // Nothing cached and no manifest: the load cannot start.
        EXPECT_FALSE(s.service->BeginLoad("scenesm2m3")) << c.what;
    }
    // With a good manifest in place, the refusals below depend on the name asked for.
    s.Publish(bundle);
    ASSERT_TRUE(s.service->BeginInit());
    bundletest::Settle(*s.service);
    EXPECT_FALSE(s.service->BeginLoad("scenesm4m5")) << "not in the manifest";
    EXPECT_FALSE(s.service->BeginLoad("../scenesm2m3")) << "not a bundle name";
}

TEST(BundleService, ACachedBundleOpensWithoutTheServerAndClearingEmptiesTheCache) {
    MemoryServer s;
    s.Publish(bundletest::LevelBundle(2));
    ASSERT_TRUE(bundletest::InitAndLoad(*s.service, "scenesm2m3"));
    s.server->files.clear();  // offline
    ASSERT_TRUE(s.service->BeginInit());
    bundletest::Settle(*s.service);
    // The manifest cannot be fetched, yet the load below works from the cache. With nothing
    // cached, the same state refuses to begin a load.
    EXPECT_EQ(s.service->GetState(), State::Failed);
    ASSERT_TRUE(s.service->BeginLoad("scenesm2m3"));
    EXPECT_EQ(s.service->GetState(), State::Ready);

    s.service->ClearCache();
    EXPECT_FALSE(s.service->IsCached("scenesm2m3"));
    EXPECT_FALSE(std::filesystem::exists(s.service->CacheFolder()));
}

}  // namespace
