#include <string>

#include <gtest/gtest.h>

#include "tests/gameplay/LevelRun.h"

namespace {

using engine::Key;

// A simple player: pushes by hand whenever the speed drops, jumps from `jumpAt` (charging a little
// before) and taps the push button `grabAfter` steps into the jump to grab a rail below.
struct Bot {
    float jumpAt = -1.0f;
    int grabAfter = -1;
};

std::string PlayManual(const std::string& code, const Bot& bot) {
    LevelRun run("../../content/levels/" + code + ".json", false);
    EXPECT_EQ(run.problem, "");
    run.StartRun();
    bool jumped = false;
    int inAir = 0;
    for (int i = 0; i < 3000 && game::Outcome() == "running"; ++i) {
        Player& p = run.player();
        const float x = p.transform().Position().x;
        if (!jumped && bot.jumpAt > 0 && x > bot.jumpAt - 4.0f && p.state == "onGround") {
            run.Down(Key::Space);
            run.RunUntil([&] { return run.player().transform().Position().x > bot.jumpAt; }, 200);
            run.Up(Key::Space);
            jumped = true;
        } else if (jumped && p.state == "onTrick" && ++inAir == bot.grabAfter) {
            run.Down(Key::LeftCtrl);
        } else if (p.state == "onGround" && p.speedHorizontal < 12.0f && !p.onTimerAfterPlaquage) {
            run.Down(Key::LeftCtrl);
        }
        run.Frame();
        run.Up(Key::LeftCtrl);
    }
    return game::Outcome();
}

// The first City levels can be finished with the keyboard in manual push mode too.
TEST(ShippedLevels, FinishedByHand) {
    EXPECT_EQ(PlayManual("M1N1", {}), "win");
    EXPECT_EQ(PlayManual("M1N2", {85.0f, -1}), "win");
    EXPECT_EQ(PlayManual("M1N3", {35.0f, 8}), "win");
}

TEST(ShippedLevels, GapOfM1N2NeedsAJump) {
    EXPECT_EQ(PlayManual("M1N2", {}), "crash");
}

}  // namespace
