/*
 * Holds and releases keys over fixed 0.02 s steps, then checks the score, board tilt, jump gauge
 * and key bindings that result. A key change shows in the player only once a later frame has run,
 * so each check follows at least one step. The table-driven tests build a new run per case, which
 * keeps score and rotation from leaking into the next one.
 */
#include <gtest/gtest.h>

#include "LevelRun.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Sprite.h"

namespace {

using engine::Key;

// Trick points per 0.02 s step by the speed the trick is flown at.
TEST(TrickPoints, PerStepBySpeedBand) {
    const struct {
        float speed;
        // The values sit on both sides of the band edges at 1, 10 and 20; below 1 a step still
        // earns a point.
        float perStep;
    } cases[] = {{0.5f, 1}, {1.0f, 0}, {5.0f, 0}, {9.9f, 0}, {10.0f, 1}, {19.9f, 1}, {20.0f, 2}, {23.0f, 2}};
    for (const auto& c : cases) {
        LevelRun run("flat.json");
        run.StartRun();
        run.Frames(30);
        run.Down(Key::Space);
        run.Frames(3);
        run.Up(Key::Space);
        // Set between the release and the step that takes off, so the trick is flown at this
        // speed; moveDirection.x confirms it below.
        run.player().speedHorizontal = c.speed;
        run.Frame();
        ASSERT_EQ(run.player().state, "onTrick");
        ASSERT_FLOAT_EQ(run.player().moveDirection.x, c.speed);
        run.Frames(5);
        // The take-off step itself earns nothing, so five further steps at 20 give 5 * 2 = 10.
        EXPECT_EQ(run.player().currentScore, 5 * c.perStep) << c.speed;
        EXPECT_EQ(run.hud().labelScore->text, std::to_string(static_cast<int>(5 * c.perStep)));
    }
}

// A board tipped nose-down between 270 and 300 degrees (open interval) is set straight.
TEST(TiltGuard, ResetsOnlyStrictlyInsideTheInterval) {
    const struct {
        float degrees;
        bool reset;
    } cases[] = {{265, false}, {270, false}, {271, true}, {285, true},
                 {299, true},  {300, false}, {305, false}};
    for (const auto& c : cases) {
        LevelRun run("flat.json");
        run.Frames(30);
        ASSERT_EQ(run.player().state, "onGround");
        run.player().transform().SetEulerAngles({0.0f, 0.0f, c.degrees});
        run.Frame();
        const float z = run.player().transform().EulerAngles().z;
        if (c.reset)
            EXPECT_NEAR(z, 0.0f, 1e-3f) << c.degrees;
        else
            EXPECT_NEAR(z, c.degrees, 1e-2f) << c.degrees;
    }
}

TEST(JumpGauge, FillsWhileChargingAndFlashesWhenFull) {
    LevelRun run("flat.json");
    run.StartRun();
    run.Frames(30);
    engine::ui::Sprite* disc = run.player().fillJump.Get();
    engine::ui::Sprite* ring = run.player().circleJump.Get();
    ASSERT_TRUE(disc && ring);
    EXPECT_FALSE(disc->IsEnabled());
    run.Down(Key::Space);
    run.Frames(25);
    EXPECT_TRUE(disc->IsEnabled());
    EXPECT_TRUE(ring->IsEnabled());
    // 25 steps are 0.5 s of charge: 0.5 * 0.8 + 0.2 = 0.6, on a scale that starts at 0.2.
    EXPECT_NEAR(disc->transform().LocalScale().x, 0.5f * 0.8f + 0.2f, 1e-4f);
    // 55 steps in all, 1.1 s, take the gauge past full: the ring goes and the flash starts.
    run.Frames(30);
    EXPECT_TRUE(run.player().hideFillJump);
    EXPECT_FALSE(ring->IsEnabled());
    EXPECT_TRUE(engine::Tweens::IsTweening("flashFX"));
    run.Up(Key::Space);
    run.Frame();
    EXPECT_FALSE(disc->IsEnabled());
    EXPECT_FALSE(engine::Tweens::IsTweening("flashFX"));
}

TEST(Keys, NChargesAndReleasesWPushesSpaceTogglesMarkers) {
    LevelRun run("flat.json");
    run.StartRun();  // W also started the run
    run.Frames(10);
    run.Down(Key::N);
    run.Frames(10);
    EXPECT_TRUE(run.player().onPrepareJump);
    run.Up(Key::N);
    run.Frame();  // N's release is read after this frame's step
    run.Frame();
    EXPECT_EQ(run.player().state, "onTrick");
    // Compared with its earlier value, so the test does not depend on how the flag starts.
    const bool debug = run.player().debug;
    run.Tap(Key::Space);
    EXPECT_NE(run.player().debug, debug);
}

}  // namespace
