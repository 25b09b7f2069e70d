#include <algorithm>

#include <gtest/gtest.h>

#include "LevelRun.h"
#include "gameplay/ColliderGrind.h"
#include "level/ObjDoXGrind.h"
#include "level/ObjectiveManager.h"

namespace {

using engine::Key;

// Jumps towards the fixture's front rail and grabs it.
void GrabFrontRail(LevelRun& run) {
    run.StartRun();
    run.RunUntil([&] { return run.player().transform().Position().x > 16.0f; });
    run.Jump(2);
    run.RunUntil([&] { return run.player().transform().Position().x > 22.0f; });
    run.Tap(Key::LeftCtrl);
}

TEST(Grind, GrabPutsTheSkaterOnTheFrontRail) {
    LevelRun run("rail.json");
    GrabFrontRail(run);
    Player& p = run.player();
    ASSERT_EQ(p.state, "onGrind");
    EXPECT_EQ(p.currentGrind, 1);
    EXPECT_FLOAT_EQ(p.transform().Position().z, 0.95f);
    EXPECT_EQ(dynamic_cast<ObjDoXGrind&>(*R::get->objManager->objectives[1]).currentNbGrind, 1);
    // It settles on the rail within a few steps and slides along it without friction.
    run.RunUntil([&] { return p.grounded; }, 5);
    EXPECT_TRUE(p.grounded);
    EXPECT_NEAR(p.transform().Position().y, 1.0f + 1.0f, 0.1f);
    const float speed = p.speedHorizontal;
    run.Frames(10);
    EXPECT_EQ(p.state, "onGrind");
    EXPECT_EQ(p.speedHorizontal, speed);
    EXPECT_GT(p.currentScore, 0.0f);
}

TEST(Grind, RunningOffTheRailEndsInTheAir) {
    LevelRun run("rail.json");
    GrabFrontRail(run);
    run.RunUntil([&] { return run.player().state != "onGrind"; });
    EXPECT_EQ(run.player().state, "onAir");
    EXPECT_EQ(run.player().transform().Position().z, 0.0f);
    EXPECT_GT(run.player().transform().Position().x, 60.0f);
}

// A grind entered from a plain fall earns no combo, so its points come to nothing at the landing.
TEST(Grind, ChainWithoutComboScoresNothing) {
    LevelRun run("fallrail.json");
    run.StartRun();
    run.RunUntil([&] { return run.player().state == "onAir"; });
    run.Frames(2);
    ASSERT_TRUE(run.player().colliderGrind->touchingRail);
    run.Tap(Key::LeftCtrl);
    ASSERT_EQ(run.player().state, "onGrind");
    EXPECT_EQ(run.player().combo, 0);
    run.RunUntil([&] { return run.player().state != "onGrind"; });
    EXPECT_EQ(run.player().state, "onGround");  // left the rail on solid ground: graded GOOD
    EXPECT_EQ(run.Grade(), Player::kGood);
    EXPECT_EQ(run.main().hiddenScore, 0);
    EXPECT_EQ(run.hud().labelFinalScore->text, "0");
}

// A rail of any length is ground from end to end at the same height: the skater neither sinks into it nor
// drops off before its end.
TEST(Grind, ALongRailIsGroundToItsEnd) {
    LevelRun run("longrail.json");
    ASSERT_EQ(run.problem, "");
    GrabFrontRail(run);
    Player& p = run.player();
    ASSERT_EQ(p.state, "onGrind");
    run.RunUntil([&] { return p.grounded; }, 5);
    float low = 1e9f, high = -1e9f;
    while (p.state == "onGrind" && run.frame() < 5000) {
        low = std::min(low, p.transform().Position().y);
        high = std::max(high, p.transform().Position().y);
        run.Frame();
    }
    EXPECT_GT(p.transform().Position().x, 619.0f) << "off the rail at its end";
    EXPECT_NEAR(low, 2.0f, 0.05f);
    EXPECT_NEAR(high, 2.0f, 0.05f);
}

}  // namespace
