#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/physics/Collider.h"
#include "level/ObjDoXGrind.h"
#include "level/ObjectiveManager.h"
#include "tests/gameplay/LevelRun.h"

namespace {

using nlohmann::json;

engine::Collider& ColliderOf(const char* path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    return *go->GetComponent<engine::Collider>();
}

ObjectiveManager& Objectives() {
    return *R::get->objManager;
}

// A level file made from the fixture with one objective in a given slot, the others out of reach.
std::string LevelWith(const json& objective, int slot) {
    std::ifstream in(std::string(CUPCAKE_TEST_DATA) + "/objectives.json");
    json level = json::parse(in);
    level["objectives"][slot] = objective;
    const auto folder =
        std::filesystem::temp_directory_path() / ("cupcake-objectives-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / ("slot" + std::to_string(slot) + ".json");
    std::ofstream(file) << level.dump();
    return file.string();
}

struct Rule {
    const char* type;
    json objective;
    std::function<void(LevelRun&)> almost;  // brings the condition one step short of holding
    std::function<void(LevelRun&)> meet;    // the last step, as the game makes it
};

const Rule kRules[] = {
    {"objDoXGrind",
     {{"type", "objDoXGrind"}, {"nbGrind", 2}},
     [](LevelRun&) { Objectives().CheckGrind(); },
     [](LevelRun&) { Objectives().CheckGrind(); }},
    {"objDoXPlaquage",
     {{"type", "objDoXPlaquage"}, {"nbPlaquage", 2}},
     [](LevelRun&) { Objectives().CheckPlaquage(); },
     [](LevelRun&) { Objectives().CheckPlaquage(); }},
    {"objFinishUnderXTime",
     {{"type", "objFinishUnderXTime"}, {"time", 30}},
     [](LevelRun& run) { run.Frames(100); },
     [](LevelRun& run) { run.main().EndLevel(); }},
    {"objGetXCombo",
     {{"type", "objGetXCombo"}, {"comboAmount", 3}},
     [](LevelRun& run) { run.player().combo = 2; },
     [](LevelRun& run) { run.player().combo = 3; }},
    {"objGetXCupcake",
     {{"type", "objGetXCupcake"}, {"cupcakeAmount", 3}},
     [](LevelRun& run) { run.main().totalCupcake = 2; },
     [](LevelRun& run) { run.main().totalCupcake = 3; }},
    {"objGetXScore",
     {{"type", "objGetXScore"}, {"scoreAmount", 100}},
     [](LevelRun& run) { run.main().hiddenScore = 99; },
     [](LevelRun& run) { run.main().hiddenScore = 100; }},
    {"objGetXItem",
     {{"type", "objGetXItem"}, {"specialDesc", "M1N13obj1"}, {"items", {"b1", "b2"}}},
     [](LevelRun&) { Objectives().CheckSpecialItem(ColliderOf("Items/b1")); },
     [](LevelRun&) { Objectives().CheckSpecialItem(ColliderOf("Items/b2")); }},
    {"objGrindSpecial",
     {{"type", "objGrindSpecial"}, {"specialDesc", "M1N03obj1"}, {"rails", {"r1", "r2"}}},
     [](LevelRun&) {
         Objectives().CheckSpecialGrind(ColliderOf("Rails/r1"));
         Objectives().CheckSpecialGrind(ColliderOf("Rails/r1"));
     },
     [](LevelRun&) { Objectives().CheckSpecialGrind(ColliderOf("Rails/r2")); }},
    {"objJumpGap",
     {{"type", "objJumpGap"}, {"specialDesc", "M1N14obj3"}, {"items", {"g1", "g2"}}},
     [](LevelRun&) { Objectives().CheckGap(ColliderOf("Gaps/g1")); },
     [](LevelRun&) { Objectives().CheckGap(ColliderOf("Gaps/g2")); }},
};

// Every type, in both modes, on the first slot and on another: met exactly when its condition holds, and
// in easy mode only on "Obj1", even at the win.
TEST(ObjectiveRules, EachTypeIsMetWhenItsConditionHoldsInAModeThatAllowsIt) {
    for (const Rule& rule : kRules) {
        for (const char* mode : {"hard", "easy"}) {
            for (int slot : {0, 1}) {
                const std::string where =
                    std::string(rule.type) + " " + mode + " Obj" + std::to_string(slot + 1);
                LevelRun run(LevelWith(rule.objective, slot));
                ASSERT_EQ(run.problem, "") << where;
                SaveManager::singleton->_gameMode = mode;
                Objective& o = *Objectives().objectives[slot];
                ASSERT_EQ(o.typeObj, rule.type);
                run.StartRun();
                rule.almost(run);
                run.Frame();
                EXPECT_FALSE(o.completed) << where << ": one step short";
                rule.meet(run);
                run.Frame();
                const bool allowed = std::string(mode) == "hard" || slot == 0;
                EXPECT_EQ(o.completed, allowed) << where;
                EXPECT_EQ(run.hud().miniObjShown, allowed ? std::vector<int>{slot} : std::vector<int>{})
                    << where;
                if (run.main().onPlay) run.main().EndLevel();
                EXPECT_EQ(o.completed, allowed) << where << ": at the win";
                EXPECT_EQ(run.hud().miniObjShown.size(), allowed ? 1u : 0u) << where << ": announced once";
            }
        }
    }
}

// Routed events reach only the objectives of their type that are not met yet.
TEST(ObjectiveRules, EventsSkipMetObjectives) {
    json grind = {{"type", "objDoXGrind"}, {"nbGrind", 1}};
    LevelRun run(LevelWith(grind, 2));
    run.StartRun();
    Objectives().CheckPlaquage();
    Objectives().CheckGrind();
    run.Frame();
    auto& o = dynamic_cast<ObjDoXGrind&>(*Objectives().objectives[2]);
    ASSERT_TRUE(o.completed);
    Objectives().CheckGrind();
    EXPECT_EQ(o.currentNbGrind, 1);
}

// A time objective is met by the check at the win only: never during play, and never after a crash.
TEST(ObjectiveRules, TimeOnlyAtTheWin) {
    {
        LevelRun run("sprint.json", true);
        run.StartRun();
        Objective& underOneMinute = *Objectives().objectives[0];
        Objective& underOneSecond = *Objectives().objectives[1];
        ASSERT_TRUE(run.RunUntil([&] { return run.main().hasEnded; }));  // the finish, a few seconds on
        EXPECT_TRUE(underOneMinute.completed);
        EXPECT_FALSE(underOneSecond.completed);
        EXPECT_GT(run.main().finalTimerLevel, 1.0f);
    }
    {
        LevelRun run("sprint.json", true);
        run.StartRun();
        run.Frames(30);
        EXPECT_FALSE(Objectives().objectives[0]->completed);  // the clock is well within, but no win yet
        run.main().PlayerCrash();
        run.Frames(100);
        EXPECT_FALSE(Objectives().objectives[0]->completed);
        EXPECT_EQ(run.main().finalTimerLevel, 0.0f);
    }
}

// One chain: jump onto the rail, grab it, jump off and land. The combo objective is met in the air, before
// the landing resets the count; the score objective only when the landing resolves the chain's points; the
// special grind with no rails at the first check of the run, not before it.
TEST(ObjectiveRules, ComboBeforeTheLandingScoreAtTheResolution) {
    LevelRun run("chain.json");
    Objective& combo = *Objectives().objectives[0];
    Objective& score = *Objectives().objectives[1];
    Objective& noRails = *Objectives().objectives[2];
    run.Frames(10);
    EXPECT_FALSE(noRails.completed);  // waiting at the start menu
    run.StartRun();
    EXPECT_TRUE(noRails.completed);

    Player& p = run.player();
    run.RunUntil([&] { return p.transform().Position().x > 16.0f; });
    run.Jump(2);
    run.RunUntil([&] { return p.transform().Position().x > 22.0f; });
    run.Tap(engine::Key::LeftCtrl);
    ASSERT_EQ(p.state, "onGrind");
    run.Frames(10);
    EXPECT_GT(p.currentScore, 0.0f);
    EXPECT_FALSE(score.completed);  // points gathered, none resolved yet
    run.Jump(3);
    ASSERT_GE(p.combo, 2);
    EXPECT_TRUE(combo.completed);
    EXPECT_EQ(run.main().hiddenScore, 0);
    EXPECT_FALSE(score.completed);
    ASSERT_TRUE(run.RunUntil([&] { return p.combo == 0; }, 300));  // landed
    run.Frame();
    EXPECT_GT(run.main().hiddenScore, 0);
    EXPECT_TRUE(score.completed);
    EXPECT_TRUE(combo.completed);  // stays met once the count is reset
}

}  // namespace
