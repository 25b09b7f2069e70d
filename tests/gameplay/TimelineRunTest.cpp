#include <gtest/gtest.h>

#include "LevelRun.h"

namespace {

engine::InputTimeline Timeline(const char* file) {
    std::string error;
    auto t = engine::InputTimeline::Load(std::string(CUPCAKE_TEST_DATA) + "/" + file, &error);
    EXPECT_TRUE(t) << error;
    return t.value_or(engine::InputTimeline{});
}

// Manual push: one push to start, then nothing; friction wears the speed away until the skater stalls.
TEST(TimelineRun, ManualPushOnceThenStallCrash) {
    LevelRun run("flat.json", false);
    run.Play(Timeline("push_once.json"), 80);
    ASSERT_TRUE(run.main().onPlay);
    EXPECT_NEAR(run.player().speedHorizontal, 13.0f, 0.5f);
    ASSERT_TRUE(run.RunUntil([&] { return run.player().hasCrashed; }, 5000));
    EXPECT_LT(run.player().speedHorizontal, 1.5f);
    EXPECT_GT(run.main().timerLevel, 20.0f);
    EXPECT_EQ(game::Outcome(), "crash");
}

// Auto push: the same single press (after the one that closes the tutorial) carries the skater to the finish.
TEST(TimelineRun, AutoPushOnceReachesTheFinish) {
    LevelRun run("../../content/levels/M1N1.json", true);
    ASSERT_EQ(run.problem, "");
    run.Play(Timeline("push_once_after_tutorial.json"), 350);
    ASSERT_TRUE(run.main().onPlay);
    ASSERT_TRUE(run.RunUntil([&] { return game::Outcome() != "running"; }, 3000));
    EXPECT_EQ(game::Outcome(), "win");
}

}  // namespace
