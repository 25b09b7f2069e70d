/*
 * Runs the credits scene, the helper that leads back to the map and the table of personal bests,
 * each through its own public calls. The credits data is compared with a list written by the
 * build, then the scene is stepped frame by frame at a wide and a narrow screen size. The way back
 * is tried on small scenes made on the spot, and the bests are computed from a save filled in
 * memory. Time, logging, screen size and scene registration are reached through static calls, so
 * they are set before the scene that depends on them is loaded.
 */
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/ui/UIRoot.h"
#include "frontend/BackToMap.h"
#include "frontend/CreditsList.h"
#include "frontend/CreditsManager.h"
#include "frontend/CreditsSettings.h"
#include "frontend/CreditsUp.h"
#include "frontend/LeaderBoard.h"
#include "frontend/ParentalGate.h"
#include "progress/SaveManager.h"
#include "scenes/CreditsScene.h"

namespace {

TEST(Credits, NameEveryLibraryTheBuildLinks) {
    std::ifstream in(std::string(CUPCAKE_BUILD_DIR) + "/linked_libraries.txt");
    ASSERT_TRUE(in) << "the build writes linked_libraries.txt";
    const CreditsList list = CreditsList::Read(engine::ContentPath() / "credits" / "credits.json", "en");
    // Sets ignore order and repeats, so a library listed twice or in another order still matches;
    // the names themselves must agree exactly.
    const std::set<std::string> credited(list.links.begin(), list.links.end());
    std::set<std::string> linked;
    // Blank lines are dropped, or an empty name would count as an uncredited library.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) linked.insert(line);
    ASSERT_FALSE(linked.empty());
    // Both ways: nothing linked goes uncredited, and nothing credited is no longer linked.
    EXPECT_EQ(credited, linked);
    EXPECT_EQ(list.lines[1].text, "The Cupcake Skate team");
}

TEST(Credits, ScrollAndTheLogosPopInOnceAtTheirHeight) {
    // The third value marks the narrow shape: 1280/720 is about 1.78, 1024/768 about 1.33.
    for (const auto& [w, h, narrow] : {std::tuple{1280, 720, false}, std::tuple{1024, 768, true}}) {
        engine::Time::Reset();
        engine::Log::SetQuiet(true);
        engine::ui::UIRoot::SetScreenSize(w, h);
        engine::Engine e;
        engine::SceneManager::Register("Credits", BuildCreditsScene);
        ASSERT_TRUE(e.LoadScene("Credits"));
        e.Frame(0.02);
        engine::GameObject* loading = engine::GameObject::Find("LoadingScreen");
        EXPECT_EQ(loading, nullptr);  // hidden at set-up
        auto* up = e.FindObjectOfType<CreditsUp>();
        ASSERT_TRUE(up);
        const float before = up->transform().LocalPosition().y;
        e.Frame(0.25);
        // One frame of 0.25 s should raise the list by 384 * 0.25 = 96 times kScrollSpeed.
        EXPECT_NEAR(up->transform().LocalPosition().y - before, CreditsSettings::kScrollSpeed * 384 * 0.25f, 0.01f);
        // The height is tested before each frame, so the logos must still be hidden on every pass.
        // The frame that crosses kLogosAtY must itself set _doneOnce, as no other frame runs
        // before the check after the loop.
        while (up->transform().LocalPosition().y <= CreditsUp::kLogosAtY) {
            EXPECT_FALSE(up->_doneOnce);
            EXPECT_EQ(up->_cakeLogo->transform().LocalScale().x, 0.0f);
            e.Frame(0.1);
        }
        EXPECT_TRUE(up->_doneOnce);
        for (int i = 0; i < 20; ++i) e.Frame(0.05);
        for (const auto* logo : {&up->_quillonLogo, &up->_superVantroLogo, &up->_cakeLogo})
            EXPECT_FLOAT_EQ((*logo)->transform().LocalScale().x, 1.0f);

        // The other game's store page waits behind the grown-ups' check.
        std::vector<std::string> opened;
        ParentalGate* gate = ParentalGate::Current();
        ASSERT_TRUE(gate);
        // The opener is swapped for a recorder, so a request that slipped past the gate would show
        // up in the list.
        gate->opener = [&](const std::string& a) { opened.push_back(a); };
        e.FindObjectOfType<CreditsManager>()->GoToPlayStoreForKestrel();
        EXPECT_TRUE(gate->IsOpen());
        EXPECT_TRUE(opened.empty());
        const auto* manager = e.FindObjectOfType<CreditsManager>();
        ASSERT_TRUE(manager->_LoadingScreen);
        EXPECT_FLOAT_EQ(manager->_LoadingScreen->transform().LocalScale().x, narrow ? 1.3f : 1.0f);
    }
}

// The menus' way home: without the map in the build the screen stays (its loading screen hidden again) and
// can ask again; with it, one load however often it is asked.
TEST(BackToMap, StaysWithoutTheMapAndLoadsItOnce) {
    engine::Log::SetQuiet(true);
    engine::Engine e;
    engine::SceneManager::Register(
        "Menu", [](engine::Scene& scene) { scene.CreateObject("Loading")->SetActive(false); });
    ASSERT_TRUE(e.LoadScene("Menu"));
    engine::Weak<engine::GameObject> loading = e.ActiveScene().Find("Loading", true);
    ASSERT_TRUE(loading);
    bool leaving = false;
    engine::Log::SetCapture(true);
    engine::Log::ClearCapture();
    BackToMap(leaving, "Menu", loading);
    EXPECT_FALSE(leaving);
    EXPECT_FALSE(loading->ActiveSelf());
    EXPECT_NE(engine::Log::Captured().find("Menu: no scene \"LevelSelection\" to go back to"),
              std::string::npos);
    engine::Log::SetCapture(false);

    int loads = 0;
    engine::SceneManager::Register("LevelSelection", [&loads](engine::Scene&) { ++loads; });
    // No frame runs around these two calls. The first sets the caller's flag and the second must
    // find it set, so the builder has run once.
    BackToMap(leaving, "Menu", loading);
    BackToMap(leaving, "Menu", loading);
    EXPECT_TRUE(leaving);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "LevelSelection");
}

TEST(LeaderBoard, PlayedLevelsByWorld) {
    SaveManager save;
    // The index is the level number, so 36 entries reach level 35. Level 17 comes second after the
    // 15 of the City and is M2N02; codes are padded to two digits from the second world on.
    save._personalHighScoreOftheLevel.assign(36, 0);
    save._personalTimeOftheLevel.assign(36, 0);
    save._personalHighScoreOftheLevel[3] = 1200;
    save._personalTimeOftheLevel[3] = 31;
    save._personalTimeOftheLevel[17] = 40;  // a time alone counts as played
    save._personalHighScoreOftheLevel[35] = 9;
    const auto worlds = LeaderBoard::Bests(save);
    ASSERT_EQ(worlds.size(), 4u);
    EXPECT_EQ(worlds[0].name, "City");
    ASSERT_EQ(worlds[0].rows.size(), 1u);
    EXPECT_EQ(worlds[0].rows[0].code, "M1N3");
    EXPECT_EQ(worlds[0].rows[0].score, 1200);
    EXPECT_EQ(worlds[0].rows[0].seconds, 31);
    ASSERT_EQ(worlds[1].rows.size(), 1u);
    EXPECT_EQ(worlds[1].rows[0].code, "M2N02");
    EXPECT_TRUE(worlds[2].rows.empty());
    ASSERT_EQ(worlds[3].rows.size(), 1u);
    EXPECT_EQ(worlds[3].rows[0].code, "M4N05");
    // A short list (an old save) reads as unplayed, never out of bounds.
    save._personalHighScoreOftheLevel.resize(2);
    // The lists now hold 2 and 0 entries, so each has to be checked against its own length.
    save._personalTimeOftheLevel.clear();
    EXPECT_TRUE(LeaderBoard::Bests(save)[3].rows.empty());
}

}  // namespace
