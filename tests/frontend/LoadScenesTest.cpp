/*
 * Drives the level loader against a content server held in memory and checks downloads, refusals,
 * failures, cancelling and replay. BundleRun ties together the running game, the bundle service
 * and the server, and points the data folder's settings file at that server. A test publishes
 * bundles, calls Start, then steps the game until the scene changes or a failure is recorded,
 * because a true result from Start only means the load has begun. The cache and the settings file
 * live outside the fixture, so it empties the one when built and removes the other when destroyed.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "engine/platform/BundleArchive.h"
#include "engine/platform/BundleService.h"
#include "engine/platform/MemoryBundleTransport.h"
#include "frontend/BundleSettings.h"
#include "frontend/LoadScenes.h"
#include "tests/ui/level/EndScreenRun.h"

namespace {

constexpr const char* kServer = "https://content.test";
const std::string kFolder = std::string(kServer) + "/vok/622/";

// A flat level under a bundle level's code, longer than the installed fixture so the two can be told apart.
std::string Level(const std::string& code) {
    return R"({"code": ")" + code + R"(", "player": {"x": 0, "y": 1.2},
        "blocks": [{"min": [-10, -1, -3], "max": [600, 0, 3]}], "finish": {"x": 555},
        "objectives": [{"type": "objGetXCupcake", "cupcakeAmount": 1000},
                       {"type": "objDoXPlaquage", "nbPlaquage": 1000},
                       {"type": "objGetXScore", "scoreAmount": 1000000}]})";
}

// A running game in a level, with a content server in memory named by the data folder's settings file.
struct BundleRun {
    engine::MemoryBundleTransport* server = nullptr;
    std::unique_ptr<engine::BundleService> service;
    // Declared after service, so it is destroyed first and the game's objects are gone before the
    // service is.
    EndScreenRun run;
    LoadScenes* loader = nullptr;
    std::vector<std::string> failures;

    explicit BundleRun(EndScreenRun::Options options = {.code = "M1N5"}) : run(std::move(options)) {
        auto transport = std::make_unique<engine::MemoryBundleTransport>();
        // Taken before the move, which leaves transport empty. The service owns the object from
        // then on and this pointer only borrows it.
        server = transport.get();
        server->bytesPerPoll = 64;  // a download over several frames
        service = std::make_unique<engine::BundleService>(std::move(transport));
        service->ClearCache();
        // The stream is a temporary, closed at the end of this statement, so the whole file is
        // written before a load can read the address.
        std::ofstream(engine::DataFolder::Path() / BundleSettings::kSettingsFile)
            << R"({"baseAddress": ")" << kServer << R"("})";
        loader = run.Find("EndLevelUI")->GetComponent<LoadScenes>();
        // Listens to this one loader: a LoadScenes that a test adds or looks up later puts nothing
        // in failures. The lambda keeps this, so a BundleRun must stay where it was built.
        loader->failed.Add([this](const std::string& why) { failures.push_back(why); });
    }
    ~BundleRun() { std::filesystem::remove(engine::DataFolder::Path() / BundleSettings::kSettingsFile); }

    // Packs one JSON file per code and puts the bundle on the server. A manifest already there is
    // read back and added to, so several bundles can be published one after another; calling this
    // again with the same name replaces the bundle's bytes.
    void Publish(const std::string& name, const std::vector<std::string>& codes) {
        std::vector<engine::BundleArchive::File> files;
        for (const auto& code : codes) files.push_back({code + ".json", Level(code)});
        const std::string bytes = *engine::BundleArchive::Pack(files, nullptr);
        server->files[kFolder + name] = bytes;
        engine::BundleManifest manifest;
        if (auto it = server->files.find(kFolder + "manifest.json"); it != server->files.end())
            manifest = *engine::BundleManifest::Parse(it->second, nullptr);
        manifest.version = "622";
        // The manifest gets the size and hash of the bytes as packed here, so a later change to
        // server->files no longer agrees with it.
        const std::string sha = engine::BundleArchive::Sha256(bytes);
        manifest.Put({name, bytes.size(), sha, sha.substr(0, 32)});
        server->files[kFolder + "manifest.json"] = manifest.Dump();
    }
    // False means the load was refused on the spot. It uses the loader of the first scene, so
    // after a scene change a test has to look up the new one itself.
    bool Start(const std::string& bundle, const std::string& code) {
        loader->sceneAssetBundle = bundle;
        loader->sceneName = code;
        return loader->BeginStartScene();
    }
    float Progress() const { return SaveManager::singleton->_progressBar; }
};

TEST(LoadScenes, DownloadsTheBundleShowingProgressThenOpensTheLevel) {
    BundleRun b;
    b.Publish("scenesm2m3", {"M2N01", "M2N02", "M2N03", "M3N01", "M3N02", "M3N03"});
    engine::Log::SetCapture(true);
    ASSERT_TRUE(b.Start("scenesm2m3", "M3N02"));
    std::vector<float> seen;
    ASSERT_TRUE(b.run.RunUntil(
        [&] {
            // Sampled before the scene is compared, so the last value is the one shown at the
            // moment the level opened.
            seen.push_back(b.Progress());
            return b.run.Scene() == "M3N02";
        },
        200));
    EXPECT_TRUE(b.failures.empty());
    // "Downloading: N%" has numbers to show, rising, then "Loading...".
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0.01f && p < 100.0f; }));
    EXPECT_EQ(seen.back(), 100.0f);
    EXPECT_NE(engine::Log::Captured().find("Finished loading scene M3N02 in "), std::string::npos);
    engine::Log::SetCapture(false);
    EXPECT_TRUE(LoadScenes::IsCached("scenesm2m3"));
    ASSERT_TRUE(R::get);
    EXPECT_TRUE(engine::SceneManager::Has("M2N03")) << "the bundle's other levels open too";

    // The next level of the same bundle comes from the cache: no request, no download.
    const int starts = b.server->starts;
    // Looked up afresh because the scene change replaced the EndLevelUI that b.loader points into.
    LoadScenes* again = b.run.Find("EndLevelUI")->GetComponent<LoadScenes>();
    again->sceneAssetBundle = "scenesm2m3";
    again->sceneName = "M2N01";
    ASSERT_TRUE(again->BeginStartScene());
    ASSERT_TRUE(b.run.RunUntil([&] { return b.run.Scene() == "M2N01"; }, 20));
    EXPECT_EQ(b.server->starts, starts + 1) << "only the manifest is asked for";
}

TEST(LoadScenes, FailsAtOnceOrLaterAndARetrySucceeds) {
    BundleRun b;
    // At once: not a bundle, no level, or a load already running.
    EXPECT_FALSE(b.Start("scenes", "M2N01"));
    EXPECT_FALSE(b.Start("scenesm2m3", ""));
    EXPECT_FALSE(b.Start("scenesm2m3", "../M2N01"));
    // Later: nothing on the server; the level is not in the bundle; a spoilt bundle.
    ASSERT_TRUE(b.Start("scenesm2m3", "M2N01"));
    EXPECT_FALSE(b.Start("scenesm2m3", "M2N01")) << "one load at a time";
    ASSERT_TRUE(b.run.RunUntil([&] { return !b.failures.empty(); }, 50));
    // Still one after four refused starts: a refusal is told by the return value alone and never
    // reaches the failed event.
    EXPECT_EQ(b.failures.size(), 1u);
    EXPECT_EQ(b.Progress(), 0.0f);
    EXPECT_EQ(b.run.Scene(), "M1N5");

    b.Publish("scenesm2m3", {"M2N02"});
    // The bundle itself arrives intact here; the failure comes from looking for a level that it
    // does not hold.
    ASSERT_TRUE(b.Start("scenesm2m3", "M2N01"));
    ASSERT_TRUE(b.run.RunUntil([&] { return b.failures.size() == 2; }, 50));
    EXPECT_NE(b.failures[1].find("no level \"M2N01\""), std::string::npos) << b.failures[1];

    b.service->ClearCache();
    b.Publish("scenesm2m3", {"M2N01"});
    // Flips a single bit, so the length still matches the manifest and only the content differs.
    b.server->files[kFolder + "scenesm2m3"][40] ^= 0x10;
    ASSERT_TRUE(b.Start("scenesm2m3", "M2N01"));
    ASSERT_TRUE(b.run.RunUntil([&] { return b.failures.size() == 3; }, 50));
    EXPECT_FALSE(LoadScenes::IsCached("scenesm2m3"));

    // The fault gone, the same start goes through.
    b.Publish("scenesm2m3", {"M2N01"});
    ASSERT_TRUE(b.Start("scenesm2m3", "M2N01"));
    ASSERT_TRUE(b.run.RunUntil([&] { return b.run.Scene() == "M2N01"; }, 100));
    EXPECT_EQ(b.failures.size(), 3u);
}

TEST(LoadScenes, ALoaderThatGoesAwayMidDownloadLeavesNothingStuck) {
    BundleRun b;
    b.Publish("scenesm2m3", {"M2N01", "M2N02", "M2N03", "M2N04"});
    engine::GameObject* menu = b.run.engine().ActiveScene().CreateObject("MenuManager");
    auto* first = menu->AddComponent<LoadScenes>();
    first->sceneAssetBundle = "scenesm2m3";
    first->sceneName = "M2N02";
    ASSERT_TRUE(first->BeginStartScene());
    // Stops part-way: some bytes have arrived and the download is still running, which is the
    // state the next line interrupts.
    ASSERT_TRUE(b.run.RunUntil([&] { return b.service->Downloading() && b.Progress() > 10.0f; }, 100));
    menu->SetActive(false);
    // Checked with no frame in between, so switching the object off must end the download at once.
    EXPECT_FALSE(b.service->Downloading());
    ASSERT_TRUE(b.Start("scenesm2m3", "M2N02"));
    ASSERT_TRUE(b.run.RunUntil([&] { return b.run.Scene() == "M2N02"; }, 200));
}

TEST(LoadScenes, ASettingsAddressThatIsNotHttpsIsNotUsed) {
    BundleRun b;
    // Replaces the valid file the fixture wrote, so only the scheme of the address differs.
    std::ofstream(engine::DataFolder::Path() / BundleSettings::kSettingsFile)
        << R"({"baseAddress": "http://content.test"})";
    bool isDefault = false;
    EXPECT_EQ(BundleSettings::BaseAddress(&isDefault), BundleSettings::DefaultBaseAddress());
    EXPECT_TRUE(isDefault);
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // prefix test.
    EXPECT_EQ(BundleSettings::DefaultBaseAddress().rfind("file:///", 0), 0u);
}

TEST(LoadScenes, TheEndScreenReplaysABundleLevelThroughTheBundle) {
    BundleRun b({.code = "M2N01", .prepare = [](SaveManager& save) {
                     save._scriptActualInfo->_levelID = 16;
                 }});
    b.Publish("scenesm2m3", {"M2N01"});
    b.run.Crash();
    b.run.Seconds(3.0f);
    ASSERT_TRUE(b.run.Active("EndLevelUI/ObjectivesPanel/Replay"));
    std::string error;
    ASSERT_TRUE(engine::ui::UIInput::TapWidget("EndLevelUI/ObjectivesPanel/Replay", &error)) << error;
    // The scene is called M2N01 before the replay too, so the name alone would pass at once. The
    // cache was emptied by the fixture, so IsCached turns true only after the download.
    ASSERT_TRUE(b.run.RunUntil([&] { return LoadScenes::IsCached("scenesm2m3") && b.run.Scene() == "M2N01" && R::get; }, 100));
    EXPECT_TRUE(b.failures.empty());
    EXPECT_EQ(b.server->starts, 2) << "the manifest and the bundle";
}

}  // namespace
