#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "LevelRun.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenScale.h"
#include "ui/level/EndGameUI.h"

namespace {

using engine::Key;

// The title the end screen shows: "Game over" or "You Win!" once a run is settled.
std::string EndTitle() {
    return R::get->_endGameUI->_typeOfScreenLabelName->text;
}

// Standing still for more than 0.25 s after the first push crashes: the 13th slow step.
TEST(Crash, StallingAfterTheFirstPush) {
    LevelRun run("flat.json");
    run.StartRun();
    run.Frames(20);
    run.player().speedHorizontal = 0.0f;
    run.RunUntil([&] { return run.player().instantSpeed < 0.03f; }, 5);
    ASSERT_EQ(run.player().timerNotMoving, 0.02f);
    run.Frames(11);
    EXPECT_FALSE(run.player().hasCrashed);
    run.Frame();
    EXPECT_TRUE(run.player().hasCrashed);
    EXPECT_FALSE(run.main().onPlay);
    EXPECT_EQ(EndTitle(), "Game over");
    EXPECT_EQ(game::Outcome(), "crash");
}

TEST(Crash, NoStallBeforeTheFirstPush) {
    LevelRun run("flat.json");
    run.Frames(200);
    EXPECT_FALSE(run.player().hasCrashed);
    EXPECT_EQ(game::Outcome(), "running");
}

TEST(Crash, FallingIntoTheVolumeUnderTheLevel) {
    LevelRun run("gap.json", true);
    run.StartRun();
    ASSERT_TRUE(run.RunUntil([&] { return run.player().hasCrashed; }, 600));
    Player& p = run.player();
    EXPECT_GT(p.transform().Position().x, 20.0f);
    EXPECT_LT(p.transform().Position().y, 0.0f);
    EXPECT_FALSE(p.perso->ActiveSelf());
    int sparks = 0;  // the crash effect bursts at once
    for (const engine::ParticleSystem* ps :
         p.particleCrash->gameObject()->GetComponentsInChildren<engine::ParticleSystem>())
        sparks += ps->ParticleCount();
    EXPECT_GT(sparks, 0);
    EXPECT_EQ(EndTitle(), "Game over");
    // The end screen is revealed 0.75 s later.
    EXPECT_FALSE(R::get->_scorePanelEndGame->IsEnabled());
    run.Frames(38);
    EXPECT_TRUE(R::get->_scorePanelEndGame->IsEnabled());
    EXPECT_TRUE(R::get->_objectivesPanelEndGame->IsEnabled());
}

TEST(Crash, WinOnReachingTheFinish) {
    LevelRun run("gap.json", true);
    // Jump the gap from its edge.
    run.StartRun();
    run.RunUntil([&] { return run.player().speedHorizontal > 20.0f; });
    run.Down(Key::Space);
    run.RunUntil([&] { return run.player().transform().Position().x > 18.0f; });
    run.Up(Key::Space);
    ASSERT_TRUE(run.RunUntil([&] { return run.main().hasEnded || run.player().hasCrashed; }, 2000));
    EXPECT_TRUE(run.main().hasEnded);
    EXPECT_EQ(game::Outcome(), "win");
    EXPECT_GT(run.main().finalTimerLevel, 1.0f);
    EXPECT_EQ(EndTitle(), "You Win!");
    EXPECT_TRUE(run.player().shouldStop);
    EXPECT_TRUE(R::get->_objectivesPanelEndGame->IsEnabled());
}

// A position or a speed that is no number (or infinite) ends the run as a crash, logged, and the skater is
// left where it was last sound: it never carries the bad number on.
TEST(Crash, ANumberGoneWrongEndsTheRun) {
    const struct {
        const char* what;
        std::function<void(Player&)> spoil;
    } cases[] = {
        {"speed NaN", [](Player& p) { p.speedHorizontal = std::nanf(""); }},
        {"speed infinite", [](Player& p) { p.speedHorizontal = std::numeric_limits<float>::infinity(); }},
        {"position NaN",
         [](Player& p) {
             p.transform().SetPosition({std::nanf(""), 1.0f, 0.0f});
         }},
        {"fall infinite", [](Player& p) { p.moveDirection.y = -std::numeric_limits<float>::infinity(); }},
    };
    for (const auto& c : cases) {
        LevelRun run("flat.json");
        run.StartRun();
        run.Frames(20);
        const glm::vec3 before = run.player().transform().Position();
        engine::Log::SetCapture(true);
        engine::Log::ClearCapture();
        c.spoil(run.player());
        run.Frames(3);
        engine::Log::SetCapture(false);
        EXPECT_TRUE(run.player().hasCrashed) << c.what;
        EXPECT_EQ(game::Outcome(), "crash") << c.what;
        const glm::vec3 at = run.player().transform().Position();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << c.what;
        EXPECT_NEAR(at.x, before.x, 1.0f) << c.what;
        EXPECT_TRUE(std::isfinite(run.player().speedHorizontal)) << c.what;
        EXPECT_NE(engine::Log::Captured().find("the skater's position or speed is not a number"),
                  std::string::npos)
            << c.what;
    }
}

}  // namespace
