/*
 * Steps the skater through whole levels and reads speedHorizontal to tell when a push took effect.
 * The second LevelRun argument chooses the mode: false leaves pushing to the key, true arms
 * autoPushTimer while rolling and landingPush after a landing. Every test builds its own run,
 * since a push, a playing move or a pending timer would change what the next check sees. Friction
 * lowers the speed between pushes, so a drop means that no push happened.
 */
#include <vector>

#include <gtest/gtest.h>

#include "LevelRun.h"
#include "gameplay/AnimationControllerPlayer.h"

namespace {

using engine::Key;

TEST(Push, CappedAtTopSpeed) {
    const struct {
        // A push adds 6.5 and the result stops at 23: 16.5 reaches the cap exactly, while 20 would
        // give 26.5 and is cut to 23.
        float before, after;
    } cases[] = {{0.0f, 6.5f}, {10.0f, 16.5f}, {16.5f, 23.0f}, {20.0f, 23.0f}, {23.0f, 23.0f}};
    for (const auto& c : cases) {
        LevelRun run("flat.json");
        run.Frames(30);  // landed, rolling animation
        // A push is ignored while another move plays, so the rolling state must hold before the
        // speed is set.
        ASSERT_EQ(run.player().anim->BaseLayerState(), "skate");
        run.player().speedHorizontal = c.before;
        run.player().Push();
        EXPECT_FLOAT_EQ(run.player().speedHorizontal, c.after) << c.before;
    }
}

TEST(Push, IgnoredWhileAnotherMovePlays) {
    LevelRun run("flat.json");
    run.Frames(30);
    run.player().Push();
    // Without this frame the second push would count too, as the two pushes at level start do.
    run.Frame();  // the push move now plays
    const float speed = run.player().speedHorizontal;
    run.player().Push();
    EXPECT_FLOAT_EQ(run.player().speedHorizontal, speed);
    EXPECT_TRUE(run.player().hasPushed);
}

// The start menu and Main both start the skater: two pushes in one frame.
TEST(Push, LevelStartPushesTwice) {
    {
        LevelRun run("flat.json", false);
        run.StartRun();
        EXPECT_TRUE(run.main().onPlay);
        // Two pushes of 6.5 from standstill.
        EXPECT_FLOAT_EQ(run.player().speedHorizontal, 13.0f);
        EXPECT_FALSE(run.player().IsInvoking("autoPushTimer"));
    }
    {
        LevelRun run("flat.json", true);
        run.StartRun();
        EXPECT_FLOAT_EQ(run.player().speedHorizontal, 10.0f);
        EXPECT_TRUE(run.player().IsInvoking("autoPushTimer"));
    }
}

TEST(Push, ManualPushOnTheGroundOnly) {
    LevelRun run("flat.json", false);
    run.StartRun();
    run.Frames(40);
    float speed = run.player().speedHorizontal;
    run.Tap(Key::LeftCtrl);
    // The margin is 6.0 rather than 6.5 because friction also acts during the tap.
    EXPECT_GT(run.player().speedHorizontal, speed + 6.0f);
    // Held jump button: no push.
    run.Frames(40);
    run.Down(Key::Space);
    run.Frame();
    speed = run.player().speedHorizontal;
    run.Tap(Key::LeftCtrl);
    EXPECT_LT(run.player().speedHorizontal, speed);
}

// Frames (after the start) at which a push took effect.
std::vector<int> EffectivePushes(LevelRun& run, int frames) {
    std::vector<int> at;
    const int start = run.frame();
    for (int i = 0; i < frames; ++i) {
        const float before = run.player().speedHorizontal;
        run.Frame();
        // Friction only lowers the speed, so a rise of more than 1 within one frame marks a push.
        if (run.player().speedHorizontal > before + 1.0f) at.push_back(run.frame() - start);
    }
    return at;
}

// Every 1.2 s while rolling; the timer is re-armed by the step after it fired, hence 61 steps apart.
TEST(AutoPush, CadenceWhileRolling) {
    LevelRun run("flat.json", true);
    run.StartRun();
    // 1.2 s is 60 steps of 0.02 s, then 60 + 61 = 121 and so on; the next push, at 304, lies
    // beyond the 250 frames.
    EXPECT_EQ(EffectivePushes(run, 250), (std::vector<int>{60, 121, 182, 243}));
}

TEST(AutoPush, LeavingTheGroundCancelsTheTimerButNotTheLandingPush) {
    LevelRun run("flat.json", true);
    run.StartRun();
    run.Frames(20);
    ASSERT_TRUE(run.player().IsInvoking("autoPushTimer"));
    run.Jump(3);
    run.Frame();  // the first step in the air
    EXPECT_EQ(run.player().state, "onTrick");
    EXPECT_FALSE(run.player().IsInvoking("autoPushTimer"));

    run.RunUntil([&] { return run.player().state == "onGround"; });
    run.RunUntil([&] { return !run.player().onTimerAfterPlaquage; });  // settled OK after 8 steps
    EXPECT_TRUE(run.player().IsInvoking("landingPush"));
    run.Jump(1);  // off again before the landing push
    run.Frame();
    ASSERT_EQ(run.player().state, "onTrick");
    EXPECT_FALSE(run.player().IsInvoking("autoPushTimer"));
    EXPECT_TRUE(run.player().IsInvoking("landingPush"));
}

// 0.275 s after a landing resolution: 14 frames at 50 per second.
TEST(AutoPush, LandingPushFollowsTheResolution) {
    LevelRun run("flat.json", true);
    run.StartRun();
    run.Frames(20);
    run.Jump(3);
    run.RunUntil([&] { return run.player().state == "onGround"; });
    run.RunUntil([&] { return !run.player().onTimerAfterPlaquage; });
    // 0.275 / 0.02 = 13.75, so the timer fires on step 14. The 20-frame window is too short for a
    // rolling push to appear in it.
    EXPECT_EQ(EffectivePushes(run, 20), (std::vector<int>{14}));
}

TEST(AutoPush, EndOfPlayCancelsEveryTimedAction) {
    LevelRun run("flat.json", true);
    run.StartRun();
    run.Frames(5);
    // Resolving a landing directly arms landingPush without a jump.
    run.player().ResolvePlaquage(Player::kOk);
    ASSERT_TRUE(run.player().IsInvoking("landingPush"));
    run.main().onPlay = false;
    // The timers are cancelled by the player's step, not by clearing the flag.
    run.Frame();
    EXPECT_FALSE(run.player().IsInvoking("landingPush"));
    EXPECT_FALSE(run.player().IsInvoking("autoPushTimer"));
}

TEST(AutoPush, PushButtonDoesNotPushOnTheGround) {
    LevelRun run("flat.json", true);
    run.StartRun();
    run.Frames(30);
    const float speed = run.player().speedHorizontal;
    run.Tap(Key::LeftCtrl);
    // Frame 30 is well before the first timed push at 60, so only the key could have raised the
    // speed.
    EXPECT_LT(run.player().speedHorizontal, speed);
}

}  // namespace
