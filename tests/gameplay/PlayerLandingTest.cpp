#include <gtest/gtest.h>

#include "LevelRun.h"

namespace {

using engine::Key;

// Rolls on the flat fixture and jumps; answers the number of frames run when the landing step ran.
// With `tapAtFrame` the push button is tapped before that frame.
int JumpAndLand(LevelRun& run, int tapAtFrame = -1) {
    run.StartRun();
    run.Frames(10);
    run.Jump(5);
    EXPECT_EQ(run.player().state, "onTrick");
    for (int i = 0; i < 300 && run.player().state == "onTrick"; ++i) {
        if (run.frame() == tapAtFrame)
            run.Tap(Key::LeftCtrl);
        else
            run.Frame();
    }
    EXPECT_EQ(run.player().state, "onGround");
    return run.frame();
}

// A tap k physics steps after touch-down: the first 33 % of the 0.15 s window is PERFECT, then GOOD;
// from the 8th step (0.16 s) the landing has already been settled as OK.
TEST(Landing, LateTapWindowCountedInSteps) {
    const struct {
        int stepsAfter;
        int note;
    } cases[] = {{1, Player::kPerfect}, {2, Player::kPerfect}, {3, Player::kGood},
                 {7, Player::kGood},    {8, Player::kOk},      {9, Player::kOk}};
    for (const auto& c : cases) {
        LevelRun run("flat.json");
        ASSERT_EQ(run.problem, "");
        JumpAndLand(run);
        ASSERT_TRUE(run.player().onTimerAfterPlaquage);
        run.Frames(c.stepsAfter - 1);
        if (c.stepsAfter <= 7) EXPECT_TRUE(run.player().onTimerAfterPlaquage) << c.stepsAfter;
        const float speed = run.player().speedHorizontal;
        run.Tap(Key::LeftCtrl);
        EXPECT_EQ(run.Grade(), c.note) << "tap " << c.stepsAfter << " steps after touch-down";
        EXPECT_FALSE(run.player().onTimerAfterPlaquage);
        if (c.note == Player::kGood)
            EXPECT_LT(run.player().speedHorizontal, speed);  // a grading tap never pushes
    }
}

TEST(Landing, NoTapSettlesAsOkAtTheEighthStep) {
    LevelRun run("flat.json");
    JumpAndLand(run);
    run.Frames(7);
    EXPECT_TRUE(run.player().onTimerAfterPlaquage);
    EXPECT_EQ(run.Grade(), -1);
    run.Frame();
    EXPECT_FALSE(run.player().onTimerAfterPlaquage);
    EXPECT_EQ(run.Grade(), Player::kOk);
}

// A tap k steps before the touch-down step: PERFECT up to 0.0726 s of window, GOOD up to 0.22 s; earlier
// the window has closed by itself and the landing opens the late window instead.
TEST(Landing, EarlyTapWindowCountedInSteps) {
    int touchDown = 0;
    {
        LevelRun reference("flat.json");
        touchDown = JumpAndLand(reference);
    }
    const struct {
        int stepsBefore;
        int note;  // -1: no early grade, the late window opens
    } cases[] = {{0, Player::kPerfect},
                 {2, Player::kPerfect},
                 {3, Player::kGood},
                 {10, Player::kGood},
                 {11, -1},
                 {14, -1}};
    for (const auto& c : cases) {
        LevelRun run("flat.json");
        EXPECT_EQ(JumpAndLand(run, touchDown - 1 - c.stepsBefore), touchDown);
        EXPECT_EQ(run.Grade(), c.note) << "tap " << c.stepsBefore << " steps before touch-down";
        EXPECT_EQ(run.player().onTimerAfterPlaquage, c.note == -1) << c.stepsBefore;
        EXPECT_FALSE(run.player().onTimerBeforePlaquage);
    }
}

// Points of a chain are multiplied by the combo and the grade, halves to even.
TEST(Landing, ResolutionScoresTheChainOnce) {
    const struct {
        float points;
        int combo;
        int note;
        int score;
    } cases[] = {{10, 1, Player::kOk, 10}, {10, 2, Player::kGood, 25},  {10, 3, Player::kPerfect, 45},
                 {5, 1, Player::kGood, 6}, {3, 1, Player::kPerfect, 4}, {7, 0, Player::kPerfect, 0}};
    for (const auto& c : cases) {
        LevelRun run("flat.json");
        run.Frames(30);
        Player& p = run.player();
        p.currentScore = c.points;
        p.combo = c.combo;
        run.main().hiddenScore = 100;
        p.ResolvePlaquage(c.note);
        EXPECT_EQ(run.main().hiddenScore, 100 + c.score) << c.points << " x" << c.combo << " note " << c.note;
        EXPECT_EQ(run.hud().labelFinalScore->text, std::to_string(c.score));
        EXPECT_EQ(p.currentScore, 0.0f);
        EXPECT_EQ(p.combo, 0);
    }
}

}  // namespace
