#include <cmath>

#include <gtest/gtest.h>

#include "LevelRun.h"

namespace {

using engine::Key;

float AngleToX(const glm::vec3& v) {
    const float len = glm::length(v);
    return len < 1e-7f ? 0.0f : glm::degrees(std::acos(glm::clamp(v.x / len, -1.0f, 1.0f)));
}

// The impulse of a jump, as the jump step leaves it (one step of gravity already applied).
struct Expected {
    float speed;
    glm::vec3 movement;
};
Expected BeforeTheStep(const Player& p) {
    return {p.speedHorizontal, p.transform().Position() - p.lastPosition};
}

TEST(Jump, GroundImpulseGrowsWithSpeedAngleAndCharge) {
    const struct {
        int chargeSteps;
        float charge;
    } cases[] = {{1, 0.02f},
                 {10, 0.2f},
                 {50, 1.0f},
                 {80, 1.0f}};  // a charge is capped at 1 s (50 steps of 0.02 fall a hair short)
    for (const auto& c : cases) {
        LevelRun run("flat.json");
        run.StartRun();
        run.Frames(10);
        run.Down(Key::Space);
        run.Frames(c.chargeSteps);
        EXPECT_NEAR(run.player().prepareJumpTimer, c.charge, 1e-5f);
        const Expected e = BeforeTheStep(run.player());
        const float charge = run.player().prepareJumpTimer;
        run.Up(Key::Space);
        run.Frame();
        const Player& p = run.player();
        ASSERT_EQ(p.state, "onTrick");
        const float impulse = e.speed * 0.0625f + 9.5f + AngleToX(e.movement) / 12.0f + charge * 5.5f;
        EXPECT_NEAR(p.moveDirection.y, impulse - 26.0f * 0.02f, 1e-3f) << c.chargeSteps;
        EXPECT_EQ(p.prepareJumpTimer, 0.0f);
        EXPECT_EQ(p.combo, 1);
    }
}

TEST(Jump, ReleasingWithoutChargeDoesNothing) {
    LevelRun run("flat.json");
    run.StartRun();
    run.Frames(10);
    run.player().JumpKeyRel();
    run.Frame();
    EXPECT_EQ(run.player().state, "onGround");
}

// Rolling off a ledge with a charge held: the jump can still go during the first 7 steps in the air,
// from a base of 10.
TEST(Jump, LateJumpWithinSevenStepsOfLeavingTheGround) {
    for (int stepsInAir : {1, 4, 7, 8}) {
        LevelRun run("ledge.json");
        run.StartRun();
        run.Down(Key::Space);
        run.RunUntil([&] { return run.player().state == "onAir"; });
        run.Frames(stepsInAir - 1);
        const Expected e = BeforeTheStep(run.player());
        const float charge = run.player().prepareJumpTimer;
        run.Up(Key::Space);
        run.Frame();
        const Player& p = run.player();
        if (stepsInAir <= 7) {
            ASSERT_EQ(p.state, "onTrick") << stepsInAir;
            glm::vec3 flat = e.movement;
            flat.z = 0.0f;
            const float impulse = e.speed * 0.0625f + 10.0f + AngleToX(flat) / 12.0f + charge * 5.5f;
            EXPECT_NEAR(p.moveDirection.y, impulse - 26.0f * 0.02f, 1e-3f) << stepsInAir;
        } else {
            EXPECT_EQ(p.state, "onAir") << stepsInAir;
            EXPECT_FALSE(p.onPrepareJump);  // the air phase was settled: the charge is lost
        }
    }
}

// After the win no ground jump, but a jump off a rail is still allowed.
TEST(Jump, AfterTheWinOnlyRailJumps) {
    {
        LevelRun run("flat.json");
        run.StartRun();
        run.Frames(10);
        run.player().EndLevel();
        run.Jump(10);
        EXPECT_EQ(run.player().state, "onGround");
    }
    {
        LevelRun run("rail.json");
        run.StartRun();
        run.RunUntil([&] { return run.player().transform().Position().x > 16.0f; });
        run.Jump(2);
        run.RunUntil([&] { return run.player().transform().Position().x > 22.0f; });
        run.Tap(Key::LeftCtrl);
        run.RunUntil([&] { return run.player().state == "onGrind" && run.player().grounded; }, 20);
        ASSERT_EQ(run.player().state, "onGrind");
        run.player().EndLevel();
        run.Down(Key::Space);
        run.Frames(5);
        const Expected e = BeforeTheStep(run.player());
        const float charge = run.player().prepareJumpTimer;
        run.Up(Key::Space);
        run.Frame();
        const Player& p = run.player();
        EXPECT_EQ(p.state, "onTrick");
        EXPECT_EQ(p.transform().Position().z, 0.0f);
        EXPECT_EQ(p.currentGrind, 0);
        EXPECT_FALSE(p.particleGrind->ActiveSelf());
        // Off the rail the step's gravity is the plain one.
        const float impulse = e.speed * 0.0625f + 9.5f + AngleToX(e.movement) / 12.0f + charge * 5.5f;
        EXPECT_NEAR(p.moveDirection.y, impulse - 26.0f * 0.02f, 1e-3f);
    }
}

TEST(Jump, AfterTheWinStrongerFrictionAndNoStallCrash) {
    LevelRun run("flat.json");
    run.StartRun();
    run.Frames(5);
    run.player().EndLevel();
    const float before = run.player().speedHorizontal;
    run.Frame();
    EXPECT_NEAR(run.player().speedHorizontal, before * 0.9988f * 0.96f, 1e-3f);
    run.Frames(600);
    EXPECT_EQ(run.player().speedHorizontal, 0.0f);
    EXPECT_FALSE(run.player().hasCrashed);
}

}  // namespace
