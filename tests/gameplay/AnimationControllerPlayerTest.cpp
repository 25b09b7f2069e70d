#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelRun.h"
#include "NullAudio.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/ui/Label.h"
#include "gameplay/AnimationControllerPlayer.h"
#include "gameplay/SoundManagerIngame.h"
#include "i18n/Lang.h"
#include "progress/PersonalisationInformation.h"

namespace {

using engine::Key;
using Trick = AllUnlockableElements::Trick;

AnimationControllerPlayer& Driver(LevelRun& run) {
    return *run.player().anim;
}
engine::ui::Label& TricksLabel(LevelRun& run) {
    return *Driver(run)._tricksLabel;
}
PersonalisationInformation& Info() {
    return *engine::GameObject::Find("InformationContainer")->GetComponent<PersonalisationInformation>();
}
Trick CatalogueTrick(const std::string& name) {
    for (const Trick& t : AllUnlockableElements::CatalogueTricks())
        if (t._trickName == name) return t;
    ADD_FAILURE() << name;
    return {};
}
std::string Text(const std::string& key) {
    return Lang::Get(key).value_or("?" + key);
}
// The state a machine is in, or fading into.
std::string StateOf(const engine::Animator& a) {
    return a.IsInTransition(0) ? a.NextStateName(0) : a.CurrentStateName(0);
}
bool ChainShown(LevelRun& run) {
    return static_cast<bool>(Driver(run)._personalisationInformation);
}

// Jumps towards the front rail of the fixture and grabs it.
void JumpOntoTheRail(LevelRun& run) {
    run.StartRun();
    run.RunUntil([&] { return run.player().transform().Position().x > 16.0f; });
    run.Jump(2);
    run.RunUntil([&] { return run.player().transform().Position().x > 22.0f; });
    run.Tap(Key::LeftCtrl);
}

TEST(TrickNames, AJumpAndARailGrabChainThenTheLabelGoesOnTime) {
    LevelRun run("rail.json");
    Info()._listOfTricksSelected = {CatalogueTrick("Kickflip")};
    JumpOntoTheRail(run);
    ASSERT_EQ(run.player().state, "onGrind");
    engine::ui::Label& label = TricksLabel(run);
    EXPECT_EQ(label.text, Text("Kickflip") + " + " + Text("Grind"));
    EXPECT_EQ(Driver(run)._tricksList, (std::vector<std::string>{"Kickflip", "Grind"}));
    run.Frames(15);
    EXPECT_NEAR(label.transform().LocalScale().x, 0.9f, 1e-4f);
    EXPECT_EQ(label.alpha, 1.0f);

    // Resolved in the physics step of the frame just run, whose timers then moved on by one frame.
    ASSERT_TRUE(run.RunUntil([&] { return !ChainShown(run); }));
    run.Frames(36);  // 0.74 s
    EXPECT_EQ(label.transform().LocalScale().x, 1.0f);
    EXPECT_EQ(label.alpha, 1.0f);
    run.Frames(6);  // 0.86 s: shrinking and fading, the text still there
    EXPECT_LT(label.alpha, 0.5f);
    EXPECT_EQ(label.text, Text("Kickflip") + " + " + Text("Grind"));
    run.Frames(3);  // 0.92 s
    EXPECT_EQ(label.text, "");
    EXPECT_EQ(label.alpha, 0.0f);
    EXPECT_NEAR(label.transform().LocalScale().x, 0.0f, 1e-4f);
    run.Frames(10);
    EXPECT_EQ(label.alpha, 0.0f);  // nothing to bring back
}

TEST(TrickNames, ANewChainWithinTheEraseDelayKeepsItsLabel) {
    LevelRun run("flat.json");
    Info()._listOfTricksSelected = {CatalogueTrick("Kickflip"), CatalogueTrick("PopShoveIt")};
    run.StartRun();
    run.Frames(5);
    run.Jump(2);
    ASSERT_TRUE(run.RunUntil([&] { return run.player().state == "onGround" && !ChainShown(run); }));
    run.Frames(20);  // 0.4 s later, a second jump
    run.Jump(2);
    ASSERT_TRUE(ChainShown(run));
    const std::string second = Info()._listOfTricksSelected[Driver(run).randTrick]._trickName;
    engine::ui::Label& label = TricksLabel(run);
    EXPECT_EQ(label.text, Text(second));
    run.Frames(30);  // past the first chain's erase and fade
    EXPECT_EQ(label.text, Text(second));
    EXPECT_EQ(label.alpha, 1.0f);
    EXPECT_NEAR(label.transform().LocalScale().x, 0.9f, 1e-4f);
}

// From the sixth name on, the label begins with "..." and shows the last six.
TEST(TrickNames, LongChainsShowTheLastSix) {
    LevelRun run("flat.json");
    run.Frame();
    const std::vector<std::string> keys = {"Kickflip", "PopShoveIt", "Superman", "Bicycle",
                                           "Spin",     "Star",       "Grind"};
    const std::vector<std::string> expected = {
        Text("Kickflip"),
        Text("Kickflip") + " + " + Text("PopShoveIt"),
        "",
        "",
        Text("Kickflip") + " + " + Text("PopShoveIt") + " + " + Text("Superman") + " + " + Text("Bicycle") +
            " + " + Text("Spin"),
        "..." + Text("Kickflip") + " + " + Text("PopShoveIt") + " + " + Text("Superman") + " + " +
            Text("Bicycle") + " + " + Text("Spin") + " + " + Text("Star"),
        "..." + Text("PopShoveIt") + " + " + Text("Superman") + " + " + Text("Bicycle") + " + " +
            Text("Spin") + " + " + Text("Star") + " + " + Text("Grind"),
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Driver(run).UpdateSkateTricks(keys[i]);
        if (!expected[i].empty()) EXPECT_EQ(TricksLabel(run).text, expected[i]) << i;
    }
    EXPECT_EQ(Driver(run)._tricksList.size(), 6u);
}

// The trick just won in the lottery is the next one performed; then the draw is random again.
TEST(TrickChoice, TheLotterysTrickFirstThenAtRandom) {
    engine::Random::InitState(11);
    LevelRun run("flat.json");
    std::vector<Trick>& tricks = Info()._listOfTricksSelected;
    tricks = {CatalogueTrick("Kickflip"), CatalogueTrick("PopShoveIt"), CatalogueTrick("Superman")};
    tricks.push_back(CatalogueTrick("Bicycle"));  // as the lottery appends it
    SaveManager::singleton->_newTrickUnlockedID = static_cast<int>(tricks.size());
    run.StartRun();
    run.Frames(5);
    run.Jump(2);
    AnimationControllerPlayer& driver = Driver(run);
    EXPECT_EQ(driver.randTrick, 3);
    EXPECT_EQ(SaveManager::singleton->_newTrickUnlockedID, 0);
    EXPECT_EQ(TricksLabel(run).text, Text("Bicycle"));
    EXPECT_EQ(StateOf(*driver._anim), "trick2");  // its character and board moves
    EXPECT_EQ(StateOf(*driver._animSkate), "trick7");

    std::set<int> drawn;
    for (int i = 0; i < 40; ++i) {
        driver.JumpAnim();
        drawn.insert(driver.randTrick);
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3}));
}

// Tricks that keep the board on its wheels keep it rolling in the air; the others stop the rolling.
TEST(TrickChoice, TheRollingSoundFollowsTheTrick) {
    const struct {
        const char* trick;
        std::vector<std::string> rolling;
    } cases[] = {
        {"Superman", {"Stop", "Play Sons/Skate/roll_air", "Play Sons/Skate/roll_air@44100"}},
        {"Kickflip", {"Stop"}},
    };
    for (const auto& c : cases) {
        NullAudio audio;
        LevelRun run("flat.json");
        Info()._listOfTricksSelected = {CatalogueTrick(c.trick)};
        run.StartRun();
        run.Frames(5);
        run.Down(Key::Space);
        run.Frames(2);
        audio.backend.ClearCalls();
        run.Up(Key::Space);
        run.Frame();
        ASSERT_EQ(run.player().state, "onTrick") << c.trick;
        EXPECT_EQ(audio.On("SoundGroundRolling"), c.rolling) << c.trick;
        EXPECT_EQ(audio.On("Sound"),
                  (std::vector<std::string>{"PlayOneShot Sons/Skate/trick", "PlayOneShot Sons/Skate/jump"}))
            << c.trick;
    }
}

// The controller pushes only from plain rolling: the character's machine leaves "skate" as soon as a move
// starts and is back in time for the next push (the landing push comes 0.275 s after a landing).
TEST(SkaterMoves, BackToRollingAfterPushAndLanding) {
    LevelRun run("flat.json");
    run.StartRun();
    AnimationControllerPlayer& driver = Driver(run);
    run.Frame();
    EXPECT_EQ(driver.BaseLayerState(), "push");
    EXPECT_TRUE(run.RunUntil([&] { return driver.BaseLayerState() == "skate"; }, 31));  // within 0.62 s

    run.Jump(2);
    EXPECT_EQ(driver.BaseLayerState(), "trick12");
    ASSERT_TRUE(run.RunUntil([&] { return run.player().state == "onGround"; }));
    EXPECT_EQ(driver.BaseLayerState(), "land");
    EXPECT_TRUE(run.RunUntil([&] { return driver.BaseLayerState() == "skate"; }, 12));  // within 0.24 s
    EXPECT_EQ(StateOf(*driver._animSkate), "skate");
}

// Touching down on the step that settles the air phase (the 8th in the air) asks for "Air" and "Land" at
// once: the landing wins, the character gets back to rolling and pushes again.
TEST(SkaterMoves, TouchDownOnTheStepThatSettlesTheAir) {
    LevelRun run("flat.json");
    run.StartRun();
    AnimationControllerPlayer& driver = Driver(run);
    ASSERT_TRUE(run.RunUntil([&] { return driver.BaseLayerState() == "skate"; }, 31));
    Player& skater = run.player();
    skater.state = "onAir";
    skater.frameAir = 7;
    run.Frame();
    ASSERT_EQ(skater.state, "onGround");
    ASSERT_EQ(skater.frameAir, 999);
    EXPECT_TRUE(run.RunUntil([&] { return driver.BaseLayerState() == "skate"; }, 15));
    EXPECT_EQ(StateOf(*driver._animSkate), "skate");
    run.Frames(5);
    EXPECT_EQ(driver.BaseLayerState(), "skate") << "no late fall back into the air pose";
    const float before = skater.speedHorizontal;
    run.Tap(engine::Key::W);
    run.Frame();
    EXPECT_GT(skater.speedHorizontal, before + 6.0f) << "the push is taken";
}

}  // namespace
