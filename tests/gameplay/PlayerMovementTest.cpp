#include <cmath>

#include <gtest/gtest.h>

#include "MovementRun.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Label.h"
#include "gameplay/ColliderGrind.h"

namespace {

using engine::Key;

// Resolve events of a trace, in order: {step, note, score}.
std::vector<nlohmann::json> Resolves(const std::vector<nlohmann::json>& trace) {
    std::vector<nlohmann::json> out;
    for (const auto& line : trace)
        if (line.value("event", "") == "resolve") out.push_back(line);
    return out;
}

// The step line numbered `step`.
nlohmann::json StepLine(const std::vector<nlohmann::json>& trace, int step) {
    for (const auto& line : trace)
        if (!line.contains("event") && line["step"] == step) return line;
    return {};
}

// Pushes add 6.5 up to 23, whatever pushes: W on the ground, Push(), or the reward of a PERFECT landing.
TEST(MovementPush, CappedAt23) {
    const struct {
        float speed;
        float pushed;
    } cases[] = {{0.0f, 6.5f},   {10.0f, 16.5f}, {16.4f, 22.9f},
                 {16.5f, 23.0f}, {20.0f, 23.0f}, {23.0f, 23.0f}};
    for (const auto& c : cases) {
        MovementRun run("movement.json");
        ASSERT_EQ(run.problem, "");
        run.RunUntil([&] { return run.skater().grounded; });
        PlayerMovement& p = run.skater();
        p.speedHorizontal = c.speed;
        p.Push();
        EXPECT_FLOAT_EQ(p.speedHorizontal, c.pushed) << "Push() from " << c.speed;

        // W on the ground: the push, then this step's friction.
        run.Tap(Key::W);  // read by the frame's update, after its physics step: the next step pushes
        p.speedHorizontal = c.speed;
        run.Frame();
        const float keep = c.pushed - std::max(c.pushed * (1.0f - 0.9988f), 0.0085f);
        EXPECT_NEAR(p.speedHorizontal, keep, 1e-4f) << "W from " << c.speed;
        EXPECT_EQ(p.moveDirection.x, c.pushed);
    }
}

// Rolls at 16, jumps with no charge and lets the skater fly until frame `until`, tapping W in the frame
// numbered `tapAtFrame`; answers the number of the frame whose physics step touched down (the late window
// opens in it).
int JumpAndLand(MovementRun& run, int tapAtFrame = -1, int until = 0) {
    run.RollAt(16.0f);
    run.Jump(1);
    int touchDown = -1;
    for (int i = 0; i < 2000 && (touchDown < 0 || run.frame() < until); ++i) {
        if (run.frame() == tapAtFrame)
            run.Tap(Key::W);
        else
            run.Frame();
        if (touchDown < 0 && run.skater().grounded) touchDown = run.frame() - 1;
    }
    EXPECT_GE(touchDown, 0);
    return touchDown;
}

int TouchDownFrame(double seconds) {
    MovementRun reference("movement.json", seconds);
    return JumpAndLand(reference);
}

// The late window is timed in frame time: a tap in the k-th frame from the touch-down frame (itself the
// first) is PERFECT within 0.33 x 0.18 s, GOOD within 0.18 s; without a tap the window settles as OK once
// 0.18 s of frames have passed. The frame times are exact in binary, so the table is too.
TEST(MovementLanding, LateWindowOf018SecondsInFrameTime) {
    const struct {
        double seconds;
        int frames;
        int note;  // OK: the window settled before the tap
    } cases[] = {
        {1.0 / 128, 1, PlayerMovement::kPerfect}, {1.0 / 128, 7, PlayerMovement::kPerfect},  // 0.0547 s
        {1.0 / 128, 8, PlayerMovement::kGood},    {1.0 / 128, 23, PlayerMovement::kGood},    // 0.1797 s
        {1.0 / 128, 24, PlayerMovement::kOk},                                                // 0.1875 s
        {1.0 / 32, 1, PlayerMovement::kPerfect},  {1.0 / 32, 2, PlayerMovement::kGood},      // 0.0625 s
        {1.0 / 32, 5, PlayerMovement::kGood},     {1.0 / 32, 6, PlayerMovement::kOk},        // 0.1875 s
    };
    for (const auto& c : cases) {
        const int touchDown = TouchDownFrame(c.seconds);
        MovementRun run("movement.json", c.seconds);
        const int tap = touchDown + c.frames - 1;
        EXPECT_EQ(JumpAndLand(run, tap, tap + 3), touchDown);
        const auto resolves = Resolves(run.Trace());
        ASSERT_EQ(resolves.size(), 1u) << c.seconds << " x " << c.frames;
        EXPECT_EQ(resolves[0]["note"], c.note) << "frame time " << c.seconds << ", tap in frame " << c.frames;
    }
}

// The early window too: a W tap k frames before the touch-down frame leaves k x the frame time on the
// window at touch-down: PERFECT up to 0.33 x 0.2 s, GOOD under 0.2 s, and from 0.2 s the window has closed
// by itself, so the landing opens the late window instead.
TEST(MovementLanding, EarlyWindowOf02SecondsInFrameTime) {
    const struct {
        double seconds;
        int framesBefore;
        int note;  // -1: no early grade, the late window opens
    } cases[] = {
        {1.0 / 128, 1, PlayerMovement::kPerfect},
        {1.0 / 128, 8, PlayerMovement::kPerfect},  // 0.0625 s
        {1.0 / 128, 9, PlayerMovement::kGood},
        {1.0 / 128, 25, PlayerMovement::kGood},  // 0.1953 s
        {1.0 / 128, 26, -1},                     // 0.2031 s
        {1.0 / 32, 2, PlayerMovement::kPerfect},
        {1.0 / 32, 3, PlayerMovement::kGood},
        {1.0 / 32, 6, PlayerMovement::kGood},
        {1.0 / 32, 7, -1},  // 0.2188 s
    };
    for (const auto& c : cases) {
        const int touchDown = TouchDownFrame(c.seconds);
        MovementRun run("movement.json", c.seconds);
        EXPECT_EQ(JumpAndLand(run, touchDown - c.framesBefore), touchDown);
        const auto resolves = Resolves(run.Trace());
        if (c.note == -1) {
            EXPECT_TRUE(resolves.empty()) << c.seconds << " x " << c.framesBefore;
            EXPECT_TRUE(run.skater().onTimerAfterPlaquage);
        } else {
            ASSERT_EQ(resolves.size(), 1u) << c.seconds << " x " << c.framesBefore;
            EXPECT_EQ(resolves[0]["note"], c.note)
                << "frame time " << c.seconds << ", " << c.framesBefore << " frames before touch-down";
        }
    }
}

// The grade's factor: OK x0.5 and a 40 % speed penalty at the next step, GOOD x1, PERFECT x1.5 and a
// reward push at the next grounded step; the level score gets the points times ten, the HUD shows them
// with a "0" appended.
TEST(MovementLanding, ResolutionScoresTimesTenAndSetsThePush) {
    const struct {
        int points;
        int note;
        int hidden;
        const char* shown;
        int reward;
    } cases[] = {{15, PlayerMovement::kOk, 75, "80", -1},  // 7.5 shows as 8 (halves to even), 75 counted
                 {15, PlayerMovement::kGood, 150, "150", 0},
                 {15, PlayerMovement::kPerfect, 225, "220", 1},  // 22.5 shows as 22
                 {7, PlayerMovement::kPerfect, 105, "100", 1}};
    for (const auto& c : cases) {
        MovementRun run("movement.json");
        run.RollAt(10.0f);
        PlayerMovement& p = run.skater();
        p.currentScore = c.points;
        run.main().hiddenScore = 1000;
        p.ResolvePlaquage(c.note);
        EXPECT_EQ(run.main().hiddenScore, 1000 + c.hidden) << c.points << " note " << c.note;
        EXPECT_EQ(run.hud().labelFinalScore->text, c.shown);
        EXPECT_EQ(run.hud().labelScore->text, std::to_string(c.points) + "0");
        EXPECT_EQ(p.currentScore, 0);
        ASSERT_EQ(p.plaquageRewardPush, c.reward);

        const float before = p.speedHorizontal;
        run.RunUntil([&] { return engine::Time::fixedTime > 0 && p.plaquageRewardPush == 0; }, 5);
        const float friction = 0.9988f;
        auto rolled = [&](float v) { return v - std::max(v * (1.0f - friction), 0.0085f); };
        if (c.reward == -1) EXPECT_NEAR(p.speedHorizontal, rolled(before) * 0.6f, 1e-4f);
        if (c.reward == 1) EXPECT_NEAR(p.speedHorizontal, rolled(before + 6.5f), 1e-4f);
    }
}

TEST(MovementLanding, NothingIsScoredBeforeTheRunStarts) {
    MovementRun run("movement.json");
    PlayerMovement& p = run.skater();
    p.okToStart = false;
    p.onTrick = true;
    p.currentScore = 40;
    p.ResolvePlaquage(PlayerMovement::kPerfect);
    EXPECT_FALSE(p.onTrick);
    EXPECT_EQ(p.currentScore, 40);
    EXPECT_EQ(p.plaquageRewardPush, 0);
    EXPECT_EQ(run.main().hiddenScore, 0);
}

// A jump adds s x 0.0625 + 9 + a / 6.5 + c x 5 to the vertical velocity (the ground's zero here), then the
// step's gravity. N is read after a frame's physics step: the charge grows from the next step until the
// step before the release is read, by 0.02 a step up to 1.
TEST(MovementJump, ImpulseBySpeedAndCharge) {
    const struct {
        float speed;
        int heldFrames;
        float charge;
    } cases[] = {
        {0.0f, 1, 0.02f}, {16.0f, 1, 0.02f}, {16.0f, 25, 0.5f}, {16.0f, 50, 1.0f}, {16.0f, 80, 1.0f}};
    for (const auto& c : cases) {
        MovementRun run("movement.json");
        run.RunUntil([&] { return run.skater().grounded; });
        PlayerMovement& p = run.skater();
        run.Down(Key::N);
        run.Frames(c.heldFrames);
        run.Up(Key::N);
        run.Frame();
        EXPECT_NEAR(p.prepareJumpTimer, c.charge, 1e-4f) << c.heldFrames;
        p.speedHorizontal = c.speed;
        run.Frame();
        ASSERT_TRUE(p.onTrick);
        const float impulse = c.speed * 0.0625f + 9.0f + c.charge * 5.0f;
        EXPECT_NEAR(p.moveDirection.y, impulse - 26.0f * 0.02f, 1e-3f) << c.speed << " charge " << c.charge;
        EXPECT_EQ(p.prepareJumpTimer, 0.0f);
    }
}

// A jump plays the board's "Flip" and the character's "Jump", by name.
TEST(MovementJump, PlaysFlipAndJump) {
    MovementRun run("movement.json");
    run.RollAt(10.0f);
    run.Jump(1);
    run.Frame();
    auto machine = [](const char* path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        return go ? go->GetComponentInChildren<engine::Animator>(true) : nullptr;
    };
    engine::Animator* board = machine("Player/Perso/rootSkate/skate");
    // The outfit puts the player's character under the skater's "root" holder.
    engine::Animator* character = nullptr;
    if (engine::GameObject* perso = engine::GameObject::Find("Player/Perso"))
        if (engine::Transform* holder = perso->transform().Find("root"))
            character = holder->gameObject()->GetComponentInChildren<engine::Animator>(true);
    if (!character) character = machine("Player/Perso/Rufus_rig");
    ASSERT_TRUE(board);
    ASSERT_TRUE(character);
    EXPECT_EQ(board->CurrentStateName(), "Flip");
    EXPECT_EQ(character->CurrentStateName(), "Jump");
}

// Points come only while a jump is in progress: off rails five times the step's value on every fifth
// step (the trace's step numbers divisible by 5), on a rail the step's value every step; the value is
// 20 dt + 5 q^2 dt to the nearest integer, q = floor(v - 5) x 0.5.
TEST(MovementPoints, EveryFifthStepOffRailsEveryStepOnOne) {
    const struct {
        float speed;
        bool onRail;
        int points;  // per fifth step off rails, per step on a rail
    } cases[] = {{0.5f, false, 5},   {5.5f, false, 0}, {8.5f, false, 5}, {12.5f, false, 10},
                 {22.5f, false, 40}, {12.5f, true, 2}, {22.5f, true, 8}};
    for (const auto& c : cases) {
        MovementRun run("high.json");
        PlayerMovement& p = run.skater();
        p.airFriction = 1.0f;  // the speed held nearly still: only the 0.0085 floor each step
        p.speedHorizontal = c.speed;
        p.onTrick = true;
        p.onGrind1 = c.onRail;
        ColliderGrind* sensor = p.colliderGrind.Get();
        ASSERT_TRUE(sensor);
        sensor->touchingRail = c.onRail;  // high above the ground: the rail is the test's own
        const int from = p.idFrame;
        run.Frames(20);
        const auto trace = run.Trace();
        for (int step = from + 1; step <= from + 20; ++step) {
            const int before = StepLine(trace, step - 1)["currentScore"];
            const int now = StepLine(trace, step)["currentScore"];
            const int expected = c.onRail ? c.points : step % 5 == 0 ? c.points : 0;
            EXPECT_EQ(now - before, expected)
                << "speed " << c.speed << (c.onRail ? " on a rail" : "") << ", step " << step;
        }
    }
}

// Grabbing a rail in the air puts the skater on its lane: the front rail at 0.95, the back rail at 2.2
// (not the rail's own 1.9, so the capsule rests on the rail's edge); the board turns 45 degrees while on
// it, and running off its end is a GOOD landing back at depth 0. Off the back rail's end the capsule slides
// off that edge first, and the first step in the air carries the slide: the skater lands a little off the
// lane.
TEST(MovementRails, FrontAt095BackAt22) {
    const struct {
        float railFrom;
        int lane;
        float z;
        float landedWithin;
    } cases[] = {{30.0f, 1, 0.95f, 0.0f}, {90.0f, 2, 2.2f, 0.5f}};
    for (const auto& c : cases) {
        MovementRun run("movement.json");
        PlayerMovement& p = run.skater();
        run.RollAt(16.0f);
        // Jump 6 before the rail, grab once over it and above its top.
        ASSERT_TRUE(run.RunUntil([&] { return p.transform().Position().x > c.railFrom - 6.0f; }));
        run.Jump(1);
        ASSERT_TRUE(run.RunUntil([&] { return p.transform().Position().x > c.railFrom + 1.0f; }));
        ASSERT_GT(p.transform().Position().y - 1.0f, 1.5f);
        run.Tap(Key::W);
        run.Frame();
        EXPECT_EQ(c.lane == 1 ? p.onGrind1 : p.onGrind2, true) << "lane " << c.lane;
        EXPECT_FLOAT_EQ(p.transform().Position().z, c.z);
        run.Frames(10);
        EXPECT_TRUE(p.OnRail()) << "lane " << c.lane << " at x " << p.transform().Position().x;
        EXPECT_TRUE(p.grounded);
        EXPECT_NEAR(p.perso->transform().LocalEulerAngles().y, 45.0f, 1e-3f);
        ASSERT_TRUE(run.RunUntil([&] { return !p.OnRail(); }, 400));
        run.RunUntil([&] { return p.grounded; });
        EXPECT_LE(std::abs(p.transform().Position().z), c.landedWithin) << "lane " << c.lane;
        EXPECT_NEAR(p.perso->transform().LocalEulerAngles().y, 0.0f, 1e-3f);
        run.Frame();
        const auto resolves = Resolves(run.Trace());
        ASSERT_EQ(resolves.size(), 1u);
        EXPECT_EQ(resolves[0]["note"], PlayerMovement::kGood);
    }
}

// In the air a tilted skater turns back to upright over 1.1 s, in-out-sine; an upright one does not turn.
TEST(MovementTurn, UprightOverOnePointOneSeconds) {
    const int frames[] = {1, 14, 28, 42, 54, 55, 65};  // of 0.02 s
    for (int n : frames) {
        MovementRun run("high.json");
        PlayerMovement& p = run.skater();
        p.transform().SetEulerAngles({0.0f, 0.0f, 40.0f});
        run.Frame();  // the step that starts the turn, then the turn's first 0.02 s
        EXPECT_TRUE(p.isRotatingToZero);
        run.Frames(n - 1);
        ASSERT_FALSE(p.grounded);
        float z = p.transform().EulerAngles().z;
        if (z > 180.0f) z -= 360.0f;
        const float t = std::min(n * 0.02f / 1.1f, 1.0f);
        const float left = 0.5f + 0.5f * std::cos(3.14159265f * t);
        EXPECT_NEAR(z, 40.0f * left, 0.05f) << n * 0.02f << " s";
    }
    MovementRun upright("high.json");
    upright.Frames(5);
    EXPECT_FALSE(upright.skater().isRotatingToZero);
}

TEST(MovementKeys, SpaceOnlySwitchesMarkersOnAndTheirTrailIsBounded) {
    MovementRun run("movement.json");
    PlayerMovement& p = run.skater();
    EXPECT_EQ(p.MarkerCount(), 0u);
    run.Tap(Key::Space);
    EXPECT_TRUE(p.debug);
    run.Tap(Key::Space);
    EXPECT_TRUE(p.debug);
    run.Frames(5);
    EXPECT_EQ(p.MarkerCount(), 2u * 6u);  // a sphere and a direction per step
    run.Frames(400);
    EXPECT_EQ(p.MarkerCount(), PlayerMovement::kMaxMarkers);
}

TEST(MovementKeys, RReloadsTheTestScene) {
    MovementRun run("movement.json");
    run.Tap(Key::R);
    run.Frame();
    EXPECT_EQ(engine::Engine::Current().ActiveScene().Name(), "skate1");
    EXPECT_NE(engine::GameObject::Find("Player")->GetComponent<PlayerMovement>(), nullptr);
}

}  // namespace
