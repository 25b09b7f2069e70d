#include <gtest/gtest.h>

#include "engine/platform/DataFolder.h"
#include "frontend/LevelSelectionStandIn.h"
#include "tests/ui/level/EndScreenRun.h"
#include "ui/level/MenuNavigation.h"

namespace {

engine::InputTimeline Timeline(const std::string& file) {
    std::string error;
    auto t = engine::InputTimeline::Load(std::string(CUPCAKE_TEST_DATA) + "/../app/" + file, &error);
    EXPECT_TRUE(t) << error;
    return t.value_or(engine::InputTimeline{});
}

bool Tap(const std::string& path) {
    std::string error;
    const bool ok = engine::ui::UIInput::TapWidget(path, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

// The first level played by its timeline to the win screen, the next level tapped there, the map, and its
// next level tapped there in turn.
TEST(LevelSelectionStandIn, FromTheWinScreenToTheNextLevel) {
    EndScreenRun run({.code = "M1N1", .file = (engine::ContentPath() / "levels" / "M1N1.json").string()});
    ASSERT_EQ(run.problem, "");
    run.Play(Timeline("m1n1_win.json"), 670);
    ASSERT_TRUE(run.RunUntil([] { return game::Outcome() == "win"; }, 1200)) << game::Outcome();
    run.Seconds(1.5f);  // the panels come in
    // Its cupcakes met the first objective: the next level is open.
    EXPECT_TRUE(R::get->objManager->objectives[0]->completed);
    EXPECT_EQ(run.save()._maxLevelUnlocked, 2);
    EXPECT_TRUE(run.save()._levelObjectifs.at("M1N1")[0]);
    EXPECT_EQ(run.save()._totalCupcakes, run.main().totalCupcake);

    ASSERT_TRUE(Tap("EndLevelUI/ObjectivesPanel/NextLevel"));
    run.Frames(2);
    ASSERT_EQ(run.Scene(), "LevelSelection");
    EXPECT_EQ(run.info()._levelID, 2);
    EXPECT_EQ(run.save()._totalCupcakes, run.SavedFile().cupcakes);
    // The map opens on the level the end screen moved on to; the first one shows its star.
    MenuNavigation* nav = run.engine().FindObjectOfType<MenuNavigation>();
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->UiArray[nav->buttonSelected].button.Get(), run.ButtonAt("UI Root/Levels/M1N2"));
    EXPECT_EQ(run.Find("UI Root/Levels/M1N1/Star1")->GetComponent<engine::ui::Sprite>()->spriteName, "star");
    EXPECT_FALSE(run.ButtonAt("UI Root/Levels/M1N3")->isEnabled);  // still locked

    ASSERT_TRUE(Tap("Levels/M1N2"));
    run.Frames(4);
    EXPECT_EQ(run.Scene(), "M1N2");
    ASSERT_TRUE(R::get);
    EXPECT_EQ(run.info()._lastLevelPlayedID, 2);
}

TEST(LevelSelectionStandIn, StartingWithoutAScene) {
    EndScreenRun run({.scene = "LogoOnApplicationStart"});
    run.Frames(2);
    EXPECT_EQ(run.Scene(), "LevelSelection");
    // Installed levels in play order.
    const auto levels = LevelSelectionStandIn::InstalledLevels();
    ASSERT_GE(levels.size(), 3u);
    EXPECT_EQ(levels[0].code, "M1N1");
    EXPECT_EQ(levels[2].number, 3);
}

TEST(LevelSelectionStandIn, KeysPlayTheSelectedLevel) {
    EndScreenRun run(
        {.scene = "LevelSelection", .prepare = [](SaveManager& save) { save._maxLevelUnlocked = 3; }});
    run.Frames(5);
    EXPECT_TRUE(run.Active("UI Root/Hand"));
    run.Press(engine::Key::RightArrow);
    run.Press(engine::Key::RightArrow);
    run.Press(engine::Key::Space);  // the main button validates in a menu
    run.Frames(4);
    EXPECT_EQ(run.Scene(), "M1N3");
    EXPECT_EQ(run.info()._levelID, 3);
}

TEST(LevelSelectionStandIn, NoHeartNoPlay) {
    EndScreenRun run({.scene = "LevelSelection", .prepare = [](SaveManager& save) {
                          save._heartsCount = 0;
                          save._minutesPourAdHearts =
                              engine::DeviceClock::Now();          // the next heart 15 minutes away
                          save._launchedShopOnceAfterFail = true;  // sent back by a refused replay
                      }});
    run.Seconds(0.5f);
    EXPECT_FALSE(run.save()._launchedShopOnceAfterFail);
    EXPECT_EQ(run.ScaleX("UI Root/ExtraScreen"), 1.0f);  // the hearts, at once
    EXPECT_EQ(run.LabelAt("UI Root/ExtraScreen/Score/Hearts/LabelLife")->text, "0");
    EXPECT_EQ(run.LabelAt("UI Root/ExtraScreen/Score/Hearts/LabelTime")->text.substr(0, 3), "14:");
    ASSERT_TRUE(Tap("Levels/M1N1"));
    run.Frames(4);
    EXPECT_EQ(run.Scene(), "LevelSelection");
}

// The map's first visit fills the hearts once, and the bar shows them with the cupcakes.
TEST(LevelSelectionStandIn, FirstVisitFillsTheHearts) {
    EndScreenRun run({.scene = "LevelSelection", .prepare = [](SaveManager& save) {
                          save._heartsCount = 0;
                          save._launchedHeartsForFirstTime = false;
                          save._totalCupcakes = 42;
                      }});
    run.Frame();
    EXPECT_EQ(run.save()._heartsCount, 10);
    EXPECT_EQ(run.LabelAt("UI Root/MenuButtons/Cupackes/LabelHeartsCount")->text, "10");
    EXPECT_EQ(run.LabelAt("UI Root/MenuButtons/Cupackes/LabelHeartsTime")->text, "");
    EXPECT_EQ(run.LabelAt("UI Root/MenuButtons/Cupackes/Label")->text, "42");
}

}  // namespace
