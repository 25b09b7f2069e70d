/*
 * Plays a level to its end and checks what the end screen then shows, stores and reports. A test
 * builds an EndScreenRun, may set its cupcakes, score, time and met objectives, ends it with Win
 * or Crash, and then steps frames to follow the delayed parts of the screen. Results are read from
 * the live save, from the save file and from the scene's objects, since a value can be right in
 * one and late in another. One frame is 0.02 s, so frame counts stand for exact delays. The death
 * count, the network check and the time scale are static and outlive a run, and keepSave lets a
 * later run go on from an earlier one's save.
 */
#include <gtest/gtest.h>

#include <variant>

#include "EndScreenRun.h"
#include "engine/anim/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenManager.h"
#include "ui/level/MenuNavigation.h"

namespace {

using Names = std::vector<std::string>;

// Reads the live save in memory and returns a reference into it, so the result is good only while
// the run lives and the entry stays. A level code with no entry makes at() throw, which fails the
// test.
const std::vector<bool>& Flags(const EndScreenRun& run, const std::string& code = "M1N5") {
    return run.save()._levelObjectifs.at(code);
}

// The same flags as they stand in the save file, returned as a copy. Comparing both helpers'
// results shows whether a change was written and not just made in memory.
std::vector<bool> SavedFlags(const EndScreenRun& run, const std::string& code = "M1N5") {
    for (const auto& [c, flags] : run.SavedFile().levelObjectifs)
        if (c == code) return flags;
    // A level that was never written gives an empty vector, which differs from any list of three
    // flags, so the comparison fails instead of throwing.
    return {};
}

// T has to be the exact type the event was sent with: std::get throws when the variant holds
// another one, so an int sent as a string fails the test too.
template <class T>
T Parameter(const RecordingAnalytics::Sent& event, const std::string& key) {
    for (const auto& [k, v] : event.parameters)
        if (k == key) return std::get<T>(v);
    // ADD_FAILURE doesn't stop the test, and a T{} still has to be returned. A missing number
    // would then pass a comparison with 0, but the failure recorded here keeps the test red.
    ADD_FAILURE() << "no parameter " << key << " in " << event.name;
    return T{};
}

// Paths of the three stars in the order of the objectives. They are looked up as written, so the
// different spelling in the third must stay as long as the scene's object has it.
const char* kStar[] = {"EndLevelUI/ObjectivesPanel/Objectif1/StarDisabled/Star",
                       "EndLevelUI/ObjectivesPanel/Objectif2/StarDisabled/Star",
                       "EndLevelUI/ObjectivesPanel/Objectif3/StarDisabeld/Star"};

// ------------------------------------------------------------------------------------------ settlement of a
// win

TEST(EndGameUI, FirstWinWithEveryObjective) {
    EndScreenRun run({});
    // A level that failed to set up ends the test here with its reason, before the lines below
    // look for objects in it.
    ASSERT_EQ(run.problem, "");
    // Set before the win because the win both reports this number and clears it: 3 goes out with
    // "Death by level", then the count is 0.
    AnalyticsData::_numberOfDeaths = 3;
    // Cupcakes, score and seconds. The fraction of 18.7 shows that the time is cut and not
    // rounded: both the saved time and the label give 18.
    run.SetRun(12, 500, 18.7f);
    run.Meet({0, 1, 2});
    run.Win();

    EXPECT_EQ(run.LabelAt("EndLevelUI/TypeOfMenuName")->text, "You Win!");
    EXPECT_EQ(Flags(run), (std::vector<bool>{true, true, true}));
    // Level 5 was played and its first objective met, so level 6 opens. The per-level arrays of
    // the save use the same number, hence the index 5 below.
    EXPECT_EQ(run.save()._maxLevelUnlocked, 6);
    EXPECT_TRUE(run.info()._unlockNewLevel);
    EXPECT_TRUE(run.info()._canTranslate);
    // Not a count of the stars earned: three objectives give 2 here, while a win with one
    // objective, or with none newly met, leaves 1 in the tests below.
    EXPECT_EQ(run.save()._lastLevelUnlockedStars, 2);
    EXPECT_EQ(run.save()._totalCupcakes, 12);
    EXPECT_EQ(run.save()._personalHighScoreOftheLevel[5], 500);
    EXPECT_EQ(run.save()._personalTimeOftheLevel[5], 18);
    EXPECT_EQ(run.LabelAt("EndLevelUI/ScorePanel/HighScoreLabel")->text, "500");
    EXPECT_EQ(run.LabelAt("EndLevelUI/CupcakesAndTimePanel/Cupcakes/Label")->text, "12");
    EXPECT_EQ(run.LabelAt("EndLevelUI/CupcakesAndTimePanel/Timer/Label")->text, "18");

    const auto& sent = run.analytics.sent;
    // The order matters, as the parameters below are read by position. The first objective is
    // reported before the end of the level and the other two after it. The space at the end of
    // "End Level 2 " is part of the event's name.
    ASSERT_EQ(run.analytics.Names(), (Names{"Objective unlock", "End Level 2 ", "Objective unlock",
                                            "Objective unlock", "Death by level", "Level End"}));
    EXPECT_EQ(Parameter<int>(sent[0], "Objective number"), 0);
    EXPECT_EQ(Parameter<std::string>(sent[0], "Lvl name"), "M1N5");
    EXPECT_EQ(Parameter<std::string>(sent[1], "Result"), "Win_Unlock");
    EXPECT_EQ(Parameter<int>(sent[2], "Objective number"), 1);
    EXPECT_EQ(Parameter<int>(sent[3], "Objective number"), 2);
    EXPECT_EQ(Parameter<int>(sent[4], "Number of deaths"), 3);
    EXPECT_EQ(Parameter<int>(sent[5], "Level number"), 5);
    EXPECT_EQ(AnalyticsData::_numberOfDeaths, 0);  // counted again from this win

    // All three done and the gift not taken: the gift takes the next level's place.
    EXPECT_EQ(run.ScaleX("EndLevelUI/ObjectivesPanel/NextLevel"), 0.0f);
    EXPECT_EQ(run.ScaleX("EndLevelUI/ObjectivesPanel/Gift"), 1.0f);
    EXPECT_EQ(run.ui().menuNavigationManager->UiArray[0].button.Get(),
              run.ButtonAt("EndLevelUI/ObjectivesPanel/Gift"));

    // Saved at the end of the settlement.
    const SaveData file = run.SavedFile();
    EXPECT_EQ(file.cupcakes, 12);
    EXPECT_EQ(file.maxLevelUnlocked, 6);
    EXPECT_EQ(SavedFlags(run), (std::vector<bool>{true, true, true}));

    // The stars earned now are revealed one by one, at 0.75, 1.25 and 1.75 s, each with a shake.
    engine::GameObject* camera = run.Find("UI Root/Camera");
    // Kept before any reveal, as a shake moves the camera away from this place and has to bring it
    // back exactly.
    const glm::vec3 still = camera->transform().LocalPosition();
    for (const char* star : kStar) EXPECT_FALSE(run.Active(star));
    // Each reveal is checked just before and just after its time, so one that comes early fails as
    // well as one that comes late. For the first, 36 frames end at 0.72 s and 38 at 0.76 s, around
    // 0.75 s.
    run.Frames(36);  // 0.72 s
    EXPECT_FALSE(run.Active(kStar[0]));
    run.Frames(2);  // 0.76 s
    EXPECT_TRUE(run.Active(kStar[0]));
    EXPECT_FALSE(run.Active(kStar[1]));
    // The star is out but its shake hasn't begun: that starts 0.55 s after the reveal, at about
    // 1.30 s, which is why the camera is looked at again at 1.40 s.
    EXPECT_EQ(camera->transform().LocalPosition(), still);
    run.Frames(22);  // 1.20 s
    EXPECT_FALSE(run.Active(kStar[1]));
    run.Frames(4);  // 1.28 s
    EXPECT_TRUE(run.Active(kStar[1]));
    EXPECT_FALSE(run.Active(kStar[2]));
    run.Frames(6);  // 1.40 s: the first reveal's shake, 0.55 s after it
    EXPECT_NE(camera->transform().LocalPosition(), still);
    run.Frames(16);  // 1.72 s
    EXPECT_FALSE(run.Active(kStar[2]));
    run.Frames(4);  // 1.80 s
    EXPECT_TRUE(run.Active(kStar[2]));
    run.Seconds(2.0f);
    EXPECT_EQ(camera->transform().LocalPosition(), still);  // shakes end where they began
    EXPECT_EQ(run.Find(kStar[2])->transform().LocalScale(), glm::vec3(1.0f));
}

TEST(EndGameUI, WinWithoutTheFirstObjectiveKeepsTheNextLevelLocked) {
    EndScreenRun run({});
    run.SetRun(7, 120, 30.0f);
    // Objectives count from 0, so this meets the second one only. The first is the one that opens
    // the next level, whatever else is done.
    run.Meet({1});
    run.Win();
    // A locked next level is switched off, unlike one replaced by the gift, which is scaled to
    // zero. Home and Replay take over the row.
    EXPECT_FALSE(run.Active("EndLevelUI/ObjectivesPanel/NextLevel"));
    EXPECT_TRUE(run.Active("EndLevelUI/ObjectivesPanel/Home"));
    EXPECT_FALSE(run.Active("EndLevelUI/ObjectivesPanel/ReplayWin"));
    EXPECT_TRUE(run.Active("EndLevelUI/ObjectivesPanel/Replay"));
    EXPECT_EQ(run.save()._maxLevelUnlocked, 1);
    EXPECT_FALSE(run.info()._unlockNewLevel);
    EXPECT_FALSE(run.info()._canTranslate);
    EXPECT_EQ(run.save()._lastLevelUnlockedStars, 1);
    EXPECT_EQ(Flags(run), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(run.save()._totalCupcakes, 7);  // credited all the same
    EXPECT_EQ(run.analytics.Names(),
              (Names{"End Level 2 ", "Objective unlock", "Death by level", "Level End"}));
    EXPECT_EQ(Parameter<std::string>(run.analytics.sent[0], "Result"), "Win_Play");
    EXPECT_EQ(Parameter<int>(run.analytics.sent[1], "Objective number"), 1);
    // Keys lead to another try or home, never to a hidden button.
    run.Seconds(1.3f);
    EXPECT_EQ(run.ui().menuNavigationManager->UiArray[0].button.Get(),
              run.ButtonAt("EndLevelUI/ObjectivesPanel/Replay"));
}

// Flags saved as done stay done, and a level finished with everything shows the way on, not the gift.
TEST(EndGameUI, ReplayAfterEverythingWasTaken) {
    // The prepared save stands for an earlier visit: all three flags, the gift taken, level 6 open
    // and a best score of 900. The run that follows must lower none of these.
    EndScreenRun run({.prepare = [](SaveManager& save) {
        save._levelObjectifs["M1N5"] = {true, true, true};
        save._giftParLevelCollected[5] = true;
        save._maxLevelUnlocked = 6;
        save._personalHighScoreOftheLevel[5] = 900;
    }});
    run.SetRun(3, 400, 25.0f);
    run.Win();  // nothing met this time
    EXPECT_EQ(Flags(run), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(run.Active("EndLevelUI/ObjectivesPanel/NextLevel"));
    EXPECT_EQ(run.ScaleX("EndLevelUI/ObjectivesPanel/NextLevel"), 1.0f);
    EXPECT_EQ(run.ScaleX("EndLevelUI/ObjectivesPanel/Gift"), 0.0f);
    // Stars from earlier runs show at once, without the timed reveals that newly earned ones get.
    for (const char* star : kStar) EXPECT_TRUE(run.Active(star));
    // No "Objective unlock" at all, because no flag changed in this run. Only a flag going from
    // false to true is worth an event.
    EXPECT_EQ(run.analytics.Names(), (Names{"End Level 2 ", "Death by level", "Level End"}));
    EXPECT_EQ(Parameter<std::string>(run.analytics.sent[0], "Result"), "Win_Replay");
    EXPECT_EQ(run.save()._lastLevelUnlockedStars, 1);
    EXPECT_EQ(run.save()._personalHighScoreOftheLevel[5], 900);  // not beaten
    EXPECT_EQ(run.LabelAt("EndLevelUI/ScorePanel/HighScoreLabel")->text, "900");
    EXPECT_EQ(run.save()._personalTimeOftheLevel[5], 25);  // the last winning time, slower or not
}

TEST(EndGameUI, GiftCountsUpAndPaysOnce) {
    EndScreenRun run({.prepare = [](SaveManager& save) {
        // All objectives done but the gift not marked as taken, so a win that meets nothing new
        // still offers it.
        save._levelObjectifs["M1N5"] = {true, true, true};
    }});
    run.SetRun(10, 100, 20.0f);
    run.Win();
    ASSERT_EQ(run.ScaleX("EndLevelUI/ObjectivesPanel/Gift"), 1.0f);
    ASSERT_EQ(run.save()._totalCupcakes, 10);
    // The payment and the count on screen run apart. The save goes from 10 to 110 at once, while
    // the shown total climbs by 5 every 0.05 s: 15 at the press, 25 after 0.12 s, 105 after 0.94 s
    // and 110 after twenty steps. Leaving during the count therefore costs nothing.
    run.ButtonAt("EndLevelUI/ObjectivesPanel/Gift")->Click();
    run.ui().GiftEarned();                   // a second press gives nothing more
    EXPECT_EQ(run.main().totalCupcake, 15);  // the first step at once
    EXPECT_TRUE(run.save()._giftParLevelCollected[5]);
    EXPECT_EQ(run.save()._totalCupcakes, 110);
    // The gift is paid in the same save that marks it taken.
    EXPECT_TRUE(run.SavedFile().giftParLevelCollected[5]);
    EXPECT_EQ(run.SavedFile().cupcakes, 110);
    run.Frames(6);  // 0.12 s: two more steps
    EXPECT_EQ(run.main().totalCupcake, 25);
    run.Frames(41);  // 0.94 s
    EXPECT_EQ(run.main().totalCupcake, 105);
    run.Frames(4);  // 1.02 s: the last step
    EXPECT_EQ(run.main().totalCupcake, 110);
    EXPECT_EQ(run.LabelAt("EndLevelUI/CupcakesAndTimePanel/Cupcakes/Label")->text, "110");
    // The counter holds the cupcakes counted so far, not the steps, and ends at the gift's 100.
    EXPECT_EQ(run.ui()._countCupcakesAnim, 100);
    // Half a second more shows that the repeating count has stopped at 110 and doesn't run past
    // it.
    run.Seconds(0.5f);
    EXPECT_EQ(run.main().totalCupcake, 110);
    EXPECT_EQ(run.save()._totalCupcakes, 110);
    // With the gift taken the two buttons change places again, and the first entry for the keys
    // has to change with them, or Enter would press a button of zero size.
    EXPECT_EQ(run.ScaleX("EndLevelUI/ObjectivesPanel/Gift"), 0.0f);
    EXPECT_EQ(run.ScaleX("EndLevelUI/ObjectivesPanel/NextLevel"), 1.0f);
    EXPECT_EQ(run.ui().menuNavigationManager->UiArray[0].button.Get(),
              run.ButtonAt("EndLevelUI/ObjectivesPanel/NextLevel"));
}

// ------------------------------------------------------------------------------------------ settlement of a
// crash

TEST(EndGameUI, CrashWithTheLastHeart) {
    // The refill period has just begun, so the level's own hearts timer gives nothing back meanwhile.
    EndScreenRun run({.prepare = [](SaveManager& save) {
        save._heartsCount = 1;
        save._minutesPourAdHearts = engine::DeviceClock::Now();
    }});
    run.SetRun(9, 40, 12.3f);
    run.Crash();
    EXPECT_EQ(run.LabelAt("EndLevelUI/TypeOfMenuName")->text, "Game over");
    EXPECT_EQ(run.save()._heartsCount, 0);
    EXPECT_EQ(run.SavedFile()._heartsCount, 0);
    EXPECT_EQ(run.save()._totalCupcakes, 0);                    // a crash credits nothing
    EXPECT_EQ(run.save()._personalHighScoreOftheLevel[5], 40);  // a best on a crash counts as well
    EXPECT_EQ(run.LabelAt("EndLevelUI/CupcakesAndTimePanel/Timer/Label")->text, "12");
    // The crossed icon tells the player that the run's cupcakes are not credited. Taking the keep
    // offer turns it back to "cupcake", as the offers test checks.
    EXPECT_EQ(
        run.Find("EndLevelUI/CupcakesAndTimePanel/Cupcakes")->GetComponent<engine::ui::Sprite>()->spriteName,
        "cupcakeCrossed");
    EXPECT_TRUE(run.Active("EndLevelUI/ObjectivesPanel/Replay"));
    EXPECT_TRUE(run.Active("EndLevelUI/ObjectivesPanel/Home"));
    EXPECT_FALSE(run.Active("EndLevelUI/ObjectivesPanel/NextLevel"));
    EXPECT_FALSE(run.Active("EndLevelUI/ObjectivesPanel/ReplayWin"));
    EXPECT_EQ(run.ScaleX("EndLevelUI/CupcakesAndTimePanel/LoosePopUp"), 1.0f);
    EXPECT_EQ(run.ScaleX("EndLevelUI/CupcakesAndTimePanel/WinPopUp"), 0.0f);
    // A crash sends the end of the level alone: the deaths are added up silently and reported by
    // the next win.
    EXPECT_EQ(run.analytics.Names(), Names{"End Level 2 "});
    EXPECT_EQ(Parameter<std::string>(run.analytics.sent[0], "Result"), "Mort_Play");
    EXPECT_EQ(AnalyticsData::_numberOfDeaths, 1);

    // Reported again: the screen is set again, the heart and the death are not counted twice.
    run.ui().UIEndGamePlay("Game Over");
    EXPECT_EQ(AnalyticsData::_numberOfDeaths, 1);

    run.Seconds(0.8f);
    EXPECT_EQ(run.ScaleX("EndLevelUI/heartsPanel"), 1.0f);
    EXPECT_EQ(run.ScaleX("EndLevelUI/ChangeModeButton"), 1.0f);

    // No heart left: the replay leads to the map, which opens its hearts.
    run.ui().ReplayLevel();
    EXPECT_TRUE(run.save()._launchedShopOnceAfterFail);
    EXPECT_FALSE(run.info()._doneOnceInGame);
    EXPECT_TRUE(run.Active("LoadingScreen"));
    run.Frames(4);
    EXPECT_EQ(run.Scene(), "LevelSelection");
}

TEST(EndGameUI, EasyModeSuggestionAfterRepeatedCrashes) {
    // deathsBefore is the count before the crash under test, so the number that decides is one
    // higher.
    struct Case {
        const char* code;
        const char* mode;
        int deathsBefore;
        bool suggested;
    };
    // The suggestion comes at certain counts, not from a count upwards: on M1N5 a crash after 2
    // deaths is the 3rd and brings it, the 4th doesn't, the 8th does again. The counts also depend
    // on the level: the 5th brings it on M1N15 but not on M1N5, and the 3rd does nothing on M2N01,
    // where the 10th does. The two easy rows repeat counts that work on hard, so the mode alone
    // turns them down.
    const Case cases[] = {
        {"M1N5", "hard", 2, true},    {"M1N5", "hard", 3, false},  {"M1N5", "hard", 7, true},
        {"M1N5", "hard", 22, true},   {"M1N5", "hard", 4, false},  {"M1N5", "hard", 27, false},
        {"M1N15", "hard", 4, true},   {"M1N15", "hard", 2, true},  {"M2N01", "hard", 2, false},
        {"M2N01", "hard", 9, true},   {"M2N01", "hard", 79, true}, {"M2N01", "hard", 84, false},
        {"M2N01", "hard", 10, false}, {"M2N01", "easy", 9, false}, {"M1N5", "easy", 2, false},
    };
    for (const Case& c : cases) {
        EndScreenRun run({.code = c.code, .prepare = [&c](SaveManager& save) { save._gameMode = c.mode; }});
        AnalyticsData::_numberOfDeaths = c.deathsBefore;
        run.Crash();
        const std::string what =
            std::string(c.code) + " " + c.mode + " death " + std::to_string(c.deathsBefore + 1);
        EXPECT_EQ(AnalyticsData::_numberOfDeaths, c.deathsBefore + 1) << what;
        run.Seconds(1.45f);
        EXPECT_EQ(run.ScaleX("ChangeMode/Panel"), 0.0f) << what;  // not before 1.5 s
        run.Seconds(0.4f);
        // Read at about 1.85 s, which leaves the panel time to grow. A suggested panel has to be
        // fully open by then.
        EXPECT_EQ(run.ScaleX("ChangeMode/Panel") == 1.0f, c.suggested) << what;
        if (c.suggested) {
            EXPECT_EQ(run.LabelAt("ChangeMode/Panel/Label")->text, *Lang::Get("ChangeMode"));
            EXPECT_EQ(run.LabelAt("ChangeMode/ChangeModeButton/LabelEasy")->text, "easy");
        }
    }
}

// Deaths count from the last win, in any level, and the win reports them.
TEST(EndGameUI, DeathsSinceTheLastWin) {
    {
        // Each earlier run sits in its own block so that it is destroyed before the next is built.
        // The second crash is in another level, and the win still reports 2.
        EndScreenRun run({});
        run.Crash();
    }
    {
        EndScreenRun run({.code = "M1N6", .keepSave = true});
        run.Crash();
    }
    EndScreenRun run({.keepSave = true});
    run.Meet({0});
    run.Win();
    // Index 2 because one objective is newly met: "Objective unlock" comes first, "End Level 2 "
    // second, and the deaths third.
    ASSERT_EQ(run.analytics.Names()[2], "Death by level");
    EXPECT_EQ(Parameter<int>(run.analytics.sent[2], "Number of deaths"), 2);
    EXPECT_EQ(AnalyticsData::_numberOfDeaths, 0);
}

// The winner preview: sad after a crash, with its tears falling and then left behind; glad after a win.
TEST(EndGameUI, TheWinnerShowsTheMoodOfTheRun) {
    {
        EndScreenRun run({});
        run.Frames(2);  // the player information dresses the preview
        ASSERT_TRUE(run.info()._tearsObject);
        // Held directly, as the object later leaves the preview and could no longer be found below
        // it.
        engine::GameObject* tears = run.info()._tearsObject.Get();
        auto* animator = run.Find("EndLevelUI/WinnerRufus")->GetComponentInChildren<engine::Animator>();
        ASSERT_TRUE(animator);
        // The model's tears are made playing although they are set not to play on awake; held back here.
        for (auto* p : tears->GetComponentsInChildren<engine::ParticleSystem>(true)) p->Stop(false, true);
        run.Crash();
        run.Frame();
        EXPECT_EQ(animator->CurrentStateName(), "rufus_lose");
        auto crying = [&] {
            for (auto* p : tears->GetComponentsInChildren<engine::ParticleSystem>(true))
                if (p->IsPlaying()) return true;
            return false;
        };
        // The face changes within a frame but the tears wait, falling by 0.8 s. By 1.6 s their
        // object has no parent any more, so it no longer moves with the character.
        EXPECT_FALSE(crying());
        run.Seconds(0.8f);
        EXPECT_TRUE(crying());
        EXPECT_NE(tears->transform().Parent(), nullptr);
        run.Seconds(0.8f);
        EXPECT_EQ(tears->transform().Parent(), nullptr);  // the tears stay where they fell
    }
    EndScreenRun run({});
    run.Frames(2);
    auto* animator = run.Find("EndLevelUI/WinnerRufus")->GetComponentInChildren<engine::Animator>();
    ASSERT_TRUE(animator);
    run.Win();
    // The glad mood is delayed, unlike the sad one: still idle at 0.7 s, and changed by 0.8 s.
    run.Seconds(0.7f);
    EXPECT_EQ(animator->CurrentStateName(), "rufus_idle");
    run.Seconds(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "rufus_win");
}

// ------------------------------------------------------------------------------------------ the two offers

TEST(EndGameUI, OffersShareOneCooldownAcrossACrashAndAWin) {
    // Every run below starts its clock at a fixed distance from t0 or from a stamp taken later, so
    // the countdown texts can be worked out exactly. The blocks share one save and depend on their
    // order.
    const engine::DateTime t0 = engine::DateTime::FromCivil(2026, 3, 14, 10, 0, 0);
    const std::string keep = "EndLevelUI/CupcakesAndTimePanel/LoosePopUp";
    const std::string doubled = "EndLevelUI/CupcakesAndTimePanel/WinPopUp";
    {
        // A crash with cupcakes: the keep offer is ready; taking it credits them once.
        EndScreenRun run({.now = t0});
        run.SetRun(7, 10, 5.0f);
        run.Crash();
        run.Frame();
        EXPECT_TRUE(run.ButtonAt(keep + "/BoutonKeepCupcakes")->isEnabled);
        EXPECT_EQ(run.LabelAt(keep + "/LabelTimerLoose")->text, "Collect your cupcakes");
        EXPECT_TRUE(run.Active("EndLevelUI/CupcakesAndTimePanel/panelArrow"));
        EXPECT_TRUE(run.Active(keep + "/Particles"));
        run.ButtonAt(keep + "/BoutonKeepCupcakes")->Click();
        // A second request straight after the click. The total of 7, and not 14, shows that it was
        // ignored.
        run.ui().ShowRewardedAdLoose();
        EXPECT_FALSE(run.ButtonAt(keep + "/BoutonKeepCupcakes")->isEnabled);
        run.Frame();
        EXPECT_FALSE(
            run.ButtonAt(keep + "/BoutonKeepCupcakes")->isEnabled);  // not again while the icon turns
        // The cupcakes come with the end of the icon's turn, not with the press, so the total is
        // still 0 here and 7 after another 0.2 s.
        EXPECT_EQ(run.save()._totalCupcakes, 0);
        run.Seconds(0.2f);
        EXPECT_EQ(run.save()._totalCupcakes, 7);
        EXPECT_EQ(run.SavedFile().cupcakes, 7);
        EXPECT_TRUE(run.save()._doneRecupAdOnce);
        EXPECT_EQ(run.Find("EndLevelUI/CupcakesAndTimePanel/Cupcakes")
                      ->GetComponent<engine::ui::Sprite>()
                      ->spriteName,
                  "cupcake");
        EXPECT_EQ(run.LabelAt(keep + "/LabelTimerLoose")->text, "9:59 ");
        EXPECT_FALSE(run.Find(keep + "/Particles"));  // removed for the rest of the run
        EXPECT_FALSE(run.Active("EndLevelUI/CupcakesAndTimePanel/panelArrow"));
    }
    {
        // A later crash within the cooldown: the countdown, and no offer.
        EndScreenRun run({.keepSave = true, .now = t0.AddSeconds(150)});
        run.SetRun(4, 10, 5.0f);
        run.Crash();
        run.Frame();
        EXPECT_FALSE(run.ButtonAt(keep + "/BoutonKeepCupcakes")->isEnabled);
        // The cooldown lasts ten minutes, or 600 s. The offer was taken a moment after t0 and this
        // run starts 150 s after t0, which leaves 450 s, shown as 7:30.
        EXPECT_EQ(run.LabelAt(keep + "/LabelTimerLoose")->text, "7:30 ");
        EXPECT_FALSE(run.Active("EndLevelUI/CupcakesAndTimePanel/panelArrow"));
        EXPECT_EQ(run.save()._totalCupcakes, 7);
    }
    engine::DateTime doubledAt;
    {
        // A win within it: the double offer was never taken, so it has no cooldown.
        EndScreenRun run({.keepSave = true, .now = t0.AddSeconds(180)});
        run.SetRun(10, 10, 5.0f);
        run.Meet({0});
        run.Win();
        run.Frame();
        EXPECT_TRUE(run.ButtonAt(doubled)->isEnabled);
        EXPECT_EQ(run.LabelAt(doubled + "/LabelTimerWin")->text, "Cupcakes x2");
        // The 7 kept after the crash and the 10 of this win.
        EXPECT_EQ(run.save()._totalCupcakes, 17);
        run.ButtonAt(doubled)->Click();
        run.ui().ShowRewardedAdWin();  // once per run
        EXPECT_TRUE(run.SavedFile()._donex2AdOnce);
        run.Frames(5);
        EXPECT_FALSE(run.ButtonAt(doubled)->isEnabled);
        run.Seconds(1.7f);
        EXPECT_EQ(run.ui()._countInvoke, 15);
        // The shown total belongs to the run and goes from 10 to 20, whereas the save's total
        // holds earlier runs as well, so the two numbers are not meant to agree.
        EXPECT_EQ(run.main().totalCupcake, 20);
        EXPECT_EQ(run.LabelAt("EndLevelUI/CupcakesAndTimePanel/Cupcakes/Label")->text, "20");
        // Once at the win, twice more by the offer: three times the run's cupcakes, saved at once.
        EXPECT_EQ(run.save()._totalCupcakes, 37);
        EXPECT_EQ(run.SavedFile().cupcakes, 37);
        // Copied out of the block because this run and its save manager end with it, and the next
        // two runs are timed from this stamp. It has to be later than the run's start, which
        // proves that the double offer set it anew.
        doubledAt = run.save()._minutesPourAd;
        EXPECT_GT(doubledAt, t0.AddSeconds(180));
    }
    {
        // Either offer restarts the cooldown of both.
        EndScreenRun run({.keepSave = true, .now = doubledAt.AddSeconds(5 * 60 + 20)});
        run.SetRun(3, 10, 5.0f);
        run.Crash();
        run.Frame();
        EXPECT_FALSE(run.ButtonAt(keep + "/BoutonKeepCupcakes")->isEnabled);
        EXPECT_EQ(run.LabelAt(keep + "/LabelTimerLoose")->text.substr(0, 5), "4:39 ");
    }
    {
        // Eleven minutes are past the ten of the cooldown, so the offer is ready again although
        // both were taken before.
        EndScreenRun run({.keepSave = true, .now = doubledAt.AddSeconds(11 * 60)});
        run.SetRun(5, 10, 5.0f);
        run.Win();
        run.Frame();
        EXPECT_TRUE(run.ButtonAt(doubled)->isEnabled);
        EXPECT_EQ(run.LabelAt(doubled + "/LabelTimerWin")->text, "Cupcakes x2");
    }
    {
        // The device clock turned back before the stamp: the cooldown starts again from now, not from the
        // future.
        EndScreenRun run({.keepSave = true, .now = t0});
        run.SetRun(5, 10, 5.0f);
        run.Crash();
        run.Frame();
        EXPECT_LE(run.save()._minutesPourAd, engine::DeviceClock::Now());
        EXPECT_EQ(run.LabelAt(keep + "/LabelTimerLoose")->text, "9:59 ");
        EXPECT_FALSE(run.ButtonAt(keep + "/BoutonKeepCupcakes")->isEnabled);
    }
}

TEST(EndGameUI, OffersNeedCupcakesAndANetwork) {
    EndScreenRun run({});
    bool online = false;
    // The lambda holds a reference to the local variable, so changing it changes the answer from
    // the next frame on. The function is static and outlives the test, so it must be replaced
    // before the variable goes. The checks up to that point are EXPECTs, which don't return early.
    EndGameUI::networkReachable = [&online] { return online; };
    run.SetRun(5, 10, 5.0f);
    run.Crash();
    run.Frame();
    const std::string keep = "EndLevelUI/CupcakesAndTimePanel/LoosePopUp/BoutonKeepCupcakes";
    EXPECT_FALSE(run.ButtonAt(keep)->isEnabled);
    EXPECT_FALSE(run.Active("EndLevelUI/CupcakesAndTimePanel/panelArrow"));
    online = true;
    run.Frame();
    EXPECT_TRUE(run.ButtonAt(keep)->isEnabled);
    EndGameUI::networkReachable = [] { return true; };
    // The network is back, so the empty total alone now turns the offer off. Both conditions are
    // looked at again each frame, not just when the screen opens.
    run.main().totalCupcake = 0;
    run.Frame();
    EXPECT_FALSE(run.ButtonAt(keep)->isEnabled);  // nothing to keep
}

// Leaving while the doubled cupcakes are still counting pays them all the same.
TEST(EndGameUI, LeavingDuringTheDoublingStillPays) {
    EndScreenRun run({});
    run.SetRun(30, 10, 5.0f);
    run.Meet({0});
    run.Win();
    run.Frame();
    run.ui().ShowRewardedAdWin();
    run.Seconds(0.5f);
    // Makes sure the count is really still running. If it had finished, leaving would prove
    // nothing.
    ASSERT_LT(run.ui()._countInvoke, 15);
    run.ui().NextLevel();
    run.Frames(2);
    ASSERT_EQ(run.Scene(), "LevelSelection");
    // The win credited 30 and the offer adds twice that, though its count on screen was cut short.
    // The file has to hold the same 90, as the level that was counting is gone.
    EXPECT_EQ(run.save()._totalCupcakes, 30 + 60);
    EXPECT_EQ(run.SavedFile().cupcakes, 90);
}

// ------------------------------------------------------------------------------------------ leaving

TEST(EndGameUI, NextLevelTwiceLoadsTheMapOnce) {
    EndScreenRun run({});
    run.Meet({0});
    run.Win();
    run.Seconds(1.5f);
    ASSERT_EQ(run.info()._levelID, 5);
    EndGameUI* ui = &run.ui();
    // Both start at the value that fails, so the checks below also notice if the function was
    // never run. They are filled inside the frame because the level and its screen are gone once
    // the map has loaded.
    bool loading = false, winnerShown = true;
    run.InFrame([&] {
        ui->NextLevel();
        ui->NextLevel();
        ui->GoToLevelSelection();
        loading = run.Active("LoadingScreen");
        winnerShown = run.Active("EndLevelUI/WinnerRufus");
    });
    EXPECT_TRUE(loading);
    EXPECT_FALSE(winnerShown);
    EXPECT_EQ(run.Scene(), "LevelSelection");
    // 6 and not 7: the second call had no effect, and neither had the way to the map after it.
    EXPECT_EQ(run.info()._levelID, 6);
    // A second load would only show some frames later, so the scene is looked at again.
    run.Frames(5);
    EXPECT_EQ(run.Scene(), "LevelSelection");
}

TEST(EndGameUI, ReplayWithHeartsReloadsTheLevel) {
    EndScreenRun run({});
    run.Crash();
    EXPECT_EQ(run.save()._heartsCount, 9);
    run.Seconds(2.0f);
    // A replay has to set the scale back to 1, or the reloaded level would stand still.
    engine::Time::timeScale = 0.0f;  // left from a pause
    run.info()._doneOnceInGame = true;
    // A weak reference to the level that is about to go. It tells the old level from the new one,
    // which has the same scene name: still set while the load runs, and empty once the old level
    // is destroyed.
    const engine::Weak<R> before(R::get);
    run.ButtonAt("EndLevelUI/ObjectivesPanel/Replay")->Click();
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(run.info()._doneOnceInGame);
    EXPECT_FALSE(run.save()._launchedShopOnceAfterFail);
    run.Frame();
    EXPECT_TRUE(before);  // loading in the background
    EXPECT_EQ(run.LabelAt("LoadingScreen/LoadingTimeLabel")->text.substr(0, 6), "time: ");
    run.Frames(3);
    EXPECT_FALSE(before);
    ASSERT_TRUE(R::get);
    EXPECT_EQ(run.Scene(), "M1N5");
    EXPECT_FALSE(run.Active("LoadingScreen"));
    // The new level's end screen starts afresh. If this flag stayed set, its end would count as
    // already reported.
    EXPECT_FALSE(R::get->_endGameUI->_levelEnded);
}

TEST(EndGameUI, KeysPressTheSelectedButtonOnceTheScreenIsIn) {
    EndScreenRun run({});
    run.Meet({0});
    run.Win();
    run.Frame();
    // One frame after the win the keys are not taken yet, so the level number stays 5. After 1.3 s
    // more the hand is shown and Enter presses the selected button, which opens level 6.
    run.Press(engine::Key::Space);  // a jump held through the finish presses nothing
    EXPECT_EQ(run.info()._levelID, 5);
    run.Seconds(1.3f);
    EXPECT_TRUE(run.Active("EndLevelUI/Hand"));
    run.Press(engine::Key::Enter);
    run.Frames(2);
    EXPECT_EQ(run.Scene(), "LevelSelection");
    EXPECT_EQ(run.info()._levelID, 6);
}

TEST(EndGameUI, KeysMoveToTheOtherButtonsAndTheOffer) {
    EndScreenRun run({});
    run.SetRun(4, 10, 5.0f);
    run.Crash();
    // Long enough for the panels and the key handling to be in. Pressed earlier, the keys would be
    // ignored and the selection would not move.
    run.Seconds(2.1f);
    MenuNavigation& nav = *run.ui().menuNavigationManager;
    // Reads the index anew at each call, as every key press may change it.
    auto selected = [&] { return nav.UiArray[nav.buttonSelected].button.Get(); };
    EXPECT_EQ(selected(), run.ButtonAt("EndLevelUI/ObjectivesPanel/Replay"));
    run.Press(engine::Key::LeftArrow);
    EXPECT_EQ(selected(), run.ButtonAt("EndLevelUI/ObjectivesPanel/Home"));
    run.Press(engine::Key::UpArrow);
    EXPECT_EQ(selected(), run.ButtonAt("EndLevelUI/CupcakesAndTimePanel/LoosePopUp/BoutonKeepCupcakes"));
    run.Press(engine::Key::Enter);
    // Gives the icon time to turn, since the 4 cupcakes are credited only at its end.
    run.Seconds(0.3f);
    EXPECT_EQ(run.save()._totalCupcakes, 4);
    // One press leaves the offer and the next reaches the button for the mode. Only the end of the
    // way is checked, not the stop between.
    run.Press(engine::Key::DownArrow);
    run.Press(engine::Key::DownArrow);
    EXPECT_EQ(selected(), run.ButtonAt("EndLevelUI/ChangeModeButton"));
    // The hand stands on the selected button.
    EXPECT_EQ(glm::vec2(run.Find("EndLevelUI/Hand")->transform().Position()),
              glm::vec2(run.Find("EndLevelUI/ChangeModeButton")->transform().Position()));
}

}  // namespace
