/*
 * Plays the level map as a player would: a run is built from a prepared save, then frames are
 * stepped while widgets are tapped, keys pressed, touches fed or map methods called. Results are
 * read from the scene name, labels, widget scales, the live save and the save file. Control goes
 * from a level button to the level panel, then through the heart check or the download question to
 * the level's scene, with _askedForLoadingOnce guarding against a second load. Panels and slides
 * take time, so a test lets seconds pass before it reads them. Screen size, PlayerPrefs and the
 * bundle cache answers are static and outlive a run, so what a test needs there is set before the
 * map is built.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/ui/LabelBoxes.h"
#include "engine/render/Camera.h"
#include "frontend/GameplayMode.h"
#include "frontend/GameplayModeSwitch.h"
#include "frontend/LoadScenes.h"
#include "scenes/LevelSelectionBuilder.h"
#include "tests/frontend/MapRun.h"
#include "ui/level/MenuNavigation.h"

namespace {

engine::InputTimeline Timeline(const std::string& file) {
    std::string error;
    auto t = engine::InputTimeline::Load(std::string(CUPCAKE_TEST_DATA) + "/../app/" + file, &error);
    // A non-fatal check, because the ASSERT macros need a function that returns void. A missing
    // file therefore gives an empty timeline, and the calling test goes on to fail at its own
    // outcome.
    EXPECT_TRUE(t) << error;
    return t.value_or(engine::InputTimeline{});
}

// Relative to the UI root: taps use it as it is, while look-ups by full path put "UI Root/" in
// front.
const std::string kPlay = "ExtraScreen/Score/Play";

// ------------------------------------------------------------------ the whole way round

// M1N1 won by its timeline, "next level" on the win screen, the map slides on to M1N2 with the unlock show,
// and M1N2 is played from there by taps.
TEST(LevelSelection, WinReturnsToTheMapWhichUnlocksAndPlaysTheNextLevel) {
    MapRun run({.code = "M1N1", .file = (engine::ContentPath() / "levels" / "M1N1.json").string()});
    ASSERT_EQ(run.problem, "");
    run.Play(Timeline("m1n1_win.json"), 1700);
    // The wait is bounded, so a level that is not won ends the test with its real outcome in the
    // message instead of hanging.
    ASSERT_TRUE(run.RunUntil([] { return game::Outcome() == "win"; }, 300)) << game::Outcome();
    run.Seconds(1.5f);
    ASSERT_EQ(run.save()._maxLevelUnlocked, 2);
    ASSERT_TRUE(run.Tap("EndLevelUI/ObjectivesPanel/NextLevel"));
    run.Frame();
    ASSERT_EQ(run.Scene(), "LevelSelection");
    run.Frame();
    // Opens at the level played, and the new level is locked for the show.
    EXPECT_NEAR(run.MapX(), 6332.0f, 30.0f);
    EXPECT_TRUE(run.Id(2)->IsLocked());
    EXPECT_EQ(run.LabelAt("UI Root/" + run.Face(2) + "/Number")->text, "");
    EXPECT_TRUE(run.Find("UI Root/MapHolder/levelMap/Boutons_Levels/StarUnlocker"));
    EXPECT_TRUE(run.Active("UI Root/" + run.Level(1) + "/StarFilled1"));
    // Late enough for the lock to have opened. Only level 2 opens, because _maxLevelUnlocked is 2,
    // so level 3 must still be locked.
    run.Seconds(1.6f);
    EXPECT_FALSE(run.Id(2)->IsLocked());
    EXPECT_EQ(run.LabelAt("UI Root/" + run.Face(2) + "/Number")->text, "2");
    EXPECT_TRUE(run.Id(3)->IsLocked());
    run.Seconds(1.5f);
    // A new player between the first level and the lottery's tutorial is invited to the fair.
    EXPECT_EQ(run.save()._tutoGetNessa, 1);
    EXPECT_EQ(run.ScaleX("UI Root/PopupLoterie/BackgroundPopup"), 1.0f);
    ASSERT_TRUE(run.Tap("PopupLoterie/ButtonClose"));
    run.Seconds(0.3f);
    // Neighbouring levels lie 400 map units apart and the focus counts from zero, so level 2 rests
    // one step along: 6722 - 400 = 6322. The slide of the show ends on a base of 6722, where
    // stepping from level to level uses 6732.
    EXPECT_FLOAT_EQ(run.MapX(), 6722.0f - 400.0f);
    // What the won level handed over is used up here: with the last level back at 0 and
    // _canTranslate off, no second slide is left waiting.
    EXPECT_EQ(run.info()._lastLevelPlayedID, 0);
    EXPECT_FALSE(run.info()._canTranslate);
    // levelNumber starts at 0 while level IDs start at 1, so 1 stands for level 2. The same number
    // goes into PlayerPrefs, from where a later start takes it up again.
    EXPECT_EQ(run.map().levelNumber, 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelNumber"), 1);
    // Dragging is back on once the show and the popup are over.
    EXPECT_TRUE(run.map()._LevelMapScriptMove->IsEnabled());

    ASSERT_TRUE(run.Tap(run.Face(2)));
    run.Seconds(0.4f);
    EXPECT_TRUE(run.PanelOpen());
    EXPECT_EQ(run.LabelAt("UI Root/ExtraScreen/LevelName/Label")->text, "City 2");
    ASSERT_TRUE(run.Tap(kPlay));
    run.Frames(4);
    EXPECT_EQ(run.Scene(), "M1N2");
    EXPECT_EQ(run.info()._levelID, 2);
}

// ------------------------------------------------------------------ buttons and the level panel

TEST(LevelSelection, ButtonsShowTheirWorldStarsAndLocks) {
    MapRun run({.prepare = [](SaveManager& save) {
        save._maxLevelUnlocked = 3;
        save._levelObjectifs["M1N1"] = {true, false, true};
        save._levelObjectifs["M1N2"] = {true, true, true};
        // Level 2 has its three objectives met and its gift still uncollected, which is the case
        // where the gift marker shows.
        save._giftParLevelCollected[2] = false;
    }});
    run.Frame();
    ASSERT_EQ(run.map()._ListofButtons.size(), 35u);
    EXPECT_EQ(run.map()._ListofButtons[0]->name, "Level01");
    // The rows sit where the numbering changes: 15 is the last City level and 16 the first of the
    // Park, while 25 being M3N05 puts the start of the School at 21. City names carry a plain
    // number, the later worlds two digits.
    struct Case {
        int n;
        const char* code;
        const char* title;
    } cases[] = {{1, "M1N1", "City 1"},
                 {15, "M1N15", "City 15"},
                 {16, "M2N01", "Park 01"},
                 {25, "M3N05", "School 05"},
                 {35, "M4N05", "Adventureland 05"}};
    for (const Case& c : cases) {
        // On a button _levelID is the code as text; the field of the same name in the run's info
        // holds the level's number.
        EXPECT_EQ(run.Id(c.n)->_levelID, c.code);
        EXPECT_EQ(run.Id(c.n)->_levelName, c.title);
    }
    EXPECT_EQ(run.Id(1)->_buttonSprite->spriteName, "button_map_city");
    EXPECT_EQ(run.Id(3)->_buttonSprite->spriteName, "button_map_city");
    EXPECT_TRUE(run.Id(4)->IsLocked());
    EXPECT_EQ(run.LabelAt("UI Root/" + run.Face(4) + "/Number")->text, "");
    EXPECT_EQ(run.LabelAt("UI Root/" + run.Face(3) + "/Number")->text, "3");
    EXPECT_TRUE(run.Active("UI Root/" + run.Level(4) + "/Padlock"));
    EXPECT_FALSE(run.Active("UI Root/" + run.Level(3) + "/Padlock"));
    // A star belongs to its own objective and the row does not fill from the left: {true, false,
    // true} lights the first and third and leaves the second dark.
    EXPECT_TRUE(run.Active("UI Root/" + run.Level(1) + "/StarFilled3"));
    EXPECT_FALSE(run.Active("UI Root/" + run.Level(1) + "/StarFilled2"));
    // A fresh save plays normal mode: no easy markers. Level 2 has a gift waiting, level 1 not.
    EXPECT_EQ(run.ScaleX("UI Root/" + run.Level(1) + "/StarEasy2"), 0.0f);
    EXPECT_EQ(run.ScaleX("UI Root/" + run.Level(2) + "/InfoGift"), 1.0f);
    EXPECT_EQ(run.ScaleX("UI Root/" + run.Level(1) + "/InfoGift"), 0.0f);

    // A locked button does nothing.
    run.Select(4);
    // Longer than the 0.4 s that other tests give the panel to open, so a closed panel here means
    // the selection was refused and not that it is still on its way.
    run.Seconds(0.5f);
    EXPECT_EQ(run.map()._lastButtonID, "");
    EXPECT_FALSE(run.PanelOpen());
}

// Closing the panel leaves a delayed reset of its labels behind. Level 2 is selected 0.2 s after
// the close, while that reset is still waiting, and the reset must not wipe the scores just filled
// in for the new level.
TEST(LevelSelection, QuickCloseAndReselectKeepsTheNewLevelsBests) {
    MapRun run({.prepare = [](SaveManager& save) {
        save._maxLevelUnlocked = 5;
        save._personalHighScoreOftheLevel[1] = 1200;
        save._personalTimeOftheLevel[1] = 31;
        save._personalHighScoreOftheLevel[2] = 4500;
        save._personalTimeOftheLevel[2] = 27;
        save._levelObjectifs["M1N2"] = {true, true, false};
    }});
    run.Frame();
    run.Select(1);
    EXPECT_EQ(run.map()._lastButtonID, "M1N1");
    // The labels are filled as part of the selection, before the panel has had its time to open.
    EXPECT_EQ(run.LabelAt("UI Root/ExtraScreen/Score/BestScore/Label")->text, "1200");
    run.Seconds(0.5f);
    EXPECT_TRUE(run.PanelOpen());
    run.InFrame([&] { run.map().ClosePopUpScreen(); });
    run.Seconds(0.2f);
    run.Select(2);
    run.Seconds(1.0f);  // past the closing's pending reset
    EXPECT_EQ(run.LabelAt("UI Root/ExtraScreen/Score/BestScore/Label")->text, "4500");
    EXPECT_EQ(run.LabelAt("UI Root/ExtraScreen/Score/BestTime/Label")->text, "27");
    EXPECT_TRUE(run.Active("UI Root/ExtraScreen/ObjetivesOfLevel/Star2"));
    EXPECT_FALSE(run.Active("UI Root/ExtraScreen/ObjetivesOfLevel/Star3"));
    EXPECT_TRUE(run.PanelOpen());
    // The play button is shown at scale 2 and hidden at 0, so a check against 1 would fail on a
    // visible button.
    EXPECT_EQ(run.ScaleX("UI Root/" + kPlay), 2.0f);
    // Closed for good: the reset comes.
    run.InFrame([&] { run.map().ClosePopUpScreen(); });
    // With no new selection in between, the delayed reset does run: the score returns to 0 and no
    // button counts as selected.
    run.Seconds(1.0f);
    EXPECT_FALSE(run.PanelOpen());
    EXPECT_EQ(run.LabelAt("UI Root/ExtraScreen/Score/BestScore/Label")->text, "0");
    EXPECT_EQ(run.map()._lastButtonID, "");
}

// The gift is paid before the save that marks it; the count-up is only what the counter shows.
TEST(LevelSelection, GiftIsPaidInFullBeforeItIsMarked) {
    MapRun run({.prepare = [](SaveManager& save) {
        save._maxLevelUnlocked = 5;
        save._totalCupcakes = 40;
        save._levelObjectifs["M1N3"] = {true, true, true};
        save._giftParLevelCollected[3] = false;
    }});
    run.Frame();
    run.Select(3);
    run.Seconds(0.4f);
    // While a gift waits, its button takes the place of play: one stands at its shown scale of 2,
    // the other at 0.
    EXPECT_EQ(run.ScaleX("UI Root/ExtraScreen/Score/Gift"), 2.0f);
    EXPECT_EQ(run.ScaleX("UI Root/" + kPlay), 0.0f);
    ASSERT_TRUE(run.Tap("ExtraScreen/Score/Gift"));
    // 40 + 100: the live save holds the whole gift right after the tap, before the counter has
    // moved on.
    EXPECT_EQ(run.save()._totalCupcakes, 140);
    EXPECT_EQ(run.SavedFile().cupcakes, 140);  // on disk with the gift's mark
    EXPECT_TRUE(run.SavedFile().giftParLevelCollected[3]);
    run.Seconds(0.3f);
    const int shown = std::stoi(run.LabelAt("UI Root/MenuButtons/Cupackes/Label")->text);
    // Only bounds are checked, since the exact number depends on the frame at which the count-up
    // is read. Both are strict, so the reading must fall between the start and the end.
    EXPECT_GT(shown, 40);
    EXPECT_LT(shown, 140);
    // Another level during the count-up: nothing lost, the counter shows it all.
    run.Select(2);
    run.Frame();
    EXPECT_EQ(run.LabelAt("UI Root/MenuButtons/Cupackes/Label")->text, "140");
    run.Seconds(1.5f);
    EXPECT_EQ(run.save()._totalCupcakes, 140);
    EXPECT_EQ(run.ScaleX("UI Root/" + run.Level(3) + "/InfoGift"), 0.0f);
    // Collected: the panel offers play, and the gift cannot be taken twice.
    run.Select(3);
    EXPECT_EQ(run.ScaleX("UI Root/" + kPlay), 2.0f);
    // Called directly, because the panel no longer offers the gift button. The collected mark
    // alone has to stop a second payment, which would give 240.
    run.InFrame([&] { run.map().GetCupcakes(); });
    EXPECT_EQ(run.save()._totalCupcakes, 140);
}

// ------------------------------------------------------------------ playing and leaving

TEST(LevelSelection, NoHeartOpensTheHeartsPopup) {
    MapRun run({.prepare = [](SaveManager& save) {
        save._heartsCount = 0;
        // The wait for the next heart starts now, so half a second later just under 15 minutes
        // remain and the label begins with "14:". The seconds are left out of the comparison.
        save._minutesPourAdHearts = engine::DeviceClock::Now();
        save._launchedShopOnceAfterFail = true;  // sent back by a refused replay
    }});
    run.Seconds(0.5f);
    // The flag is spent on this one opening of the popup.
    EXPECT_FALSE(run.save()._launchedShopOnceAfterFail);
    EXPECT_EQ(run.ScaleX("UI Root/HeartsPopup/Background"), 1.0f);
    EXPECT_EQ(run.LabelAt("UI Root/HeartsPopup/Background/LabelTime")->text.substr(0, 3), "14:");
    // The popup is closed and seen closed first, so that finding it open further down can only
    // come from the attempt to play.
    run.InFrame([&] { run.map().CloseNewShop(); });
    run.Seconds(1.0f);
    EXPECT_EQ(run.ScaleX("UI Root/HeartsPopup/Background"), 0.0f);
    run.Select(1);
    run.Seconds(0.4f);
    ASSERT_TRUE(run.Tap(kPlay));
    run.Seconds(0.5f);
    EXPECT_EQ(run.Scene(), "LevelSelection");
    EXPECT_EQ(run.ScaleX("UI Root/HeartsPopup/Background"), 1.0f);
    EXPECT_FALSE(run.PanelOpen());
    // A refused play must release the guard, or the map would take itself as already leaving and
    // ignore the next attempt.
    EXPECT_FALSE(run.map()._askedForLoadingOnce);
}

TEST(LevelSelection, PlayTwiceOrPlayThenAShopTabStartsOneLoad) {
    for (bool thenShop : {false, true}) {
        MapRun run({});
        int loads = 0;
        // Added once the run has already opened the map, so the count holds only loads that come
        // after it.
        run.engine().sceneLoaded.Add([&loads](const std::string&) { ++loads; });
        run.Frame();
        run.Select(1);
        // Both requests are made in one callback with no frame between them, so the second meets a
        // map that has asked for its load but not yet left.
        run.InFrame([&] {
            run.map().PlayLevel();
            if (thenShop)
                run.map().GoToInventoryHats();
            else
                run.map().PlayLevel();
        });
        EXPECT_TRUE(run.Active("UI Root/LoadingScreen"));
        run.Frames(5);
        EXPECT_EQ(run.Scene(), "M1N1");
        EXPECT_EQ(loads, 1);
        // The ignored shop request must leave no trace either: a tab stored here would stay in the
        // info that outlives the map.
        EXPECT_EQ(run.info()._typeOfInventory, "");
    }
}

// Scenes other helpers build are not in every build: leaving for one of them keeps the map usable.
TEST(LevelSelection, LeavingForAMissingSceneKeepsTheMap) {
    MapRun run({});
    run.Frame();
    // Taken out explicitly, so the scenes are missing whatever the build registers.
    run.engine().UnregisterScene("Credits");
    run.engine().UnregisterScene("Selection");
    run.InFrame([&] { run.map().GoToCredits(); });
    run.Frames(2);
    EXPECT_EQ(run.Scene(), "LevelSelection");
    // The guard and the loading screen are both undone after the failed attempt. The request for
    // the shop below works on this same map only because of that.
    EXPECT_FALSE(run.map()._askedForLoadingOnce);
    EXPECT_FALSE(run.Active("UI Root/LoadingScreen"));
    // The shop, once it exists, opens on the asked tab.
    int shopBuilds = 0;
    run.engine().RegisterScene("Selection", [&shopBuilds](engine::Scene& scene) {
        scene.CreateObject("Main Camera");
        ++shopBuilds;
    });
    run.InFrame([&] { run.map().GoToInventorySkates(); });
    run.Frames(2);
    EXPECT_EQ(run.Scene(), "Selection");
    EXPECT_EQ(shopBuilds, 1);
    // The tab travels in the run's info, which is still there after the map's scene is gone, and
    // is copied for the analytics.
    EXPECT_EQ(run.info()._typeOfInventory, "Skates");
    EXPECT_EQ(AnalyticsData::_typeOfInventory, "Skates");
}

// ------------------------------------------------------------------ bundle levels

TEST(LevelSelection, ABundleLevelAsksThenShowsTheErrorWhenItCannotStart) {
    MapRun run({.prepare = [](SaveManager& save) { save._maxLevelUnlocked = 20; }});
    run.Frame();
    // The argument is a step and not a target: 15 steps from the first level bring level 16 into
    // reach of the tap, once the slide has had its 0.6 s.
    run.InFrame([&] { run.map().ChangeLevelNumber(15); });
    run.Seconds(0.6f);
    ASSERT_TRUE(run.Tap(run.Face(16)));
    run.Seconds(0.4f);
    ASSERT_TRUE(run.Tap(kPlay));
    run.Seconds(0.3f);
    // First time: the question.
    EXPECT_EQ(run.ScaleX("UI Root/PanelErrorDownloading/Yes"), 1.0f);
    EXPECT_EQ(run.LabelAt("UI Root/PanelErrorDownloading/Background/LabelConnectToInternet")->text,
              *Lang::Get("PopupDownload"));
    // Yes: the loader cannot start, so the map comes back with the error and asks again next time.
    ASSERT_TRUE(run.Tap("PanelErrorDownloading/Yes"));
    run.Seconds(0.3f);
    // A start that fails right after the question takes the consent back. The panel of the level
    // closes too, and the same window now offers retry in place of yes.
    EXPECT_FALSE(run.save()._askedToDownloadM2M3Once);
    EXPECT_FALSE(run.map()._askedForLoadingOnce);
    EXPECT_FALSE(run.Active("UI Root/LoadingScreen"));
    EXPECT_FALSE(run.PanelOpen());
    EXPECT_EQ(run.ScaleX("UI Root/PanelErrorDownloading/RetryDownloadingPackage"), 1.0f);
    EXPECT_EQ(run.ScaleX("UI Root/PanelErrorDownloading/Yes"), 0.0f);
    EXPECT_EQ(run.LabelAt("UI Root/PanelErrorDownloading/Background/LabelConnectToInternet")->text,
              *Lang::Get("PopupDownloadError"));
    // The loader keeps what it was asked for: the bundle shared by the second and third worlds,
    // and M2N01 as the scene of level 16.
    auto* loader = run.Find("UI Root/MenuManager")->GetComponent<LoadScenes>();
    EXPECT_EQ(loader->sceneAssetBundle, "scenesm2m3");
    EXPECT_EQ(loader->sceneName, "M2N01");
    // Retry brings the level's panel back.
    ASSERT_TRUE(run.Tap("PanelErrorDownloading/RetryDownloadingPackage"));
    run.Seconds(0.4f);
    EXPECT_TRUE(run.PanelOpen());

    // Accepted before: straight to the loader; a failure after the start restores the map the same way.
    run.save()._askedToDownloadM2M3Once = true;
    // The consent was stored before this call, so no question comes up. This failed start leaves
    // it stored, unlike the one that followed the question.
    run.InFrame([&] { run.map().PlayLevel(); });
    EXPECT_TRUE(run.save()._askedToDownloadM2M3Once);
    EXPECT_FALSE(run.map()._askedForLoadingOnce);
    run.Seconds(0.5f);
    // A failure after the start is staged by hand: the level is selected, the guard set and the
    // loading screen shown, as they stand during a download, and then the loader's failed event is
    // raised.
    run.InFrame([&] {
        run.map().LevelSelected(run.LevelObject(16));
        run.map()._askedForLoadingOnce = true;
        run.Find("UI Root/LoadingScreen")->SetActive(true);
        loader->failed.Invoke("no network");
    });
    EXPECT_FALSE(run.map()._askedForLoadingOnce);
    EXPECT_FALSE(run.Active("UI Root/LoadingScreen"));
}

TEST(LevelSelection, DownloadProgressAndContentVersion) {
    int cleared = 0;
    // The answers are static and consulted while the map is built, so they are set before the run
    // and replaced by defaults straight after it. Left in place, this one would also keep a
    // reference to a local counter that ends with the test.
    MenuPrincipalManager::bundleCache.clearCache = [&cleared] { ++cleared; };
    MenuPrincipalManager::bundleCache.m2m3Cached = [] { return true; };
    MapRun run({.prepare = [](SaveManager& save) {
        // The stored version differs from the "622" written at opening. That difference clears the
        // cache once and withdraws both download consents, since the content would have to be
        // fetched again.
        save._savedVersion = "612";
        save._askedToDownloadM2M3Once = true;
        save._askedToDownloadM4M5Once = true;
    }});
    MenuPrincipalManager::bundleCache = BundleCacheAnswers{};
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(run.save()._askedToDownloadM2M3Once);
    EXPECT_FALSE(run.save()._askedToDownloadM4M5Once);
    EXPECT_EQ(run.SavedFile()._savedVersion, std::optional<std::string>("622"));
    EXPECT_EQ(run.LabelAt("UI Root/BundleVersion")->text, "- 612: False PREMIUM");
    engine::ui::Label* label = run.LabelAt("UI Root/LoadingScreen/Label");
    struct Case {
        float progress;
        const char* text;
    } cases[] = {{0.01f, ""}, {42.7f, "Downloading: 42%"}, {100.0f, "Loading..."}, {0.0f, "Loading..."}};
    // The rows run in order on one label. 42.7 reads 42%, so the fraction is cut and not rounded
    // to 43; 0.01 shows nothing, while 0 after the full 100 reads "Loading...".
    for (const Case& c : cases) {
        run.save()._progressBar = c.progress;
        run.Frame();
        EXPECT_EQ(label->text, c.text) << c.progress;
    }
}

// ------------------------------------------------------------------ the map's position

TEST(LevelSelection, TheFocusedLevelSurvivesARestart) {
    {
        // The inner scope ends this run before the next one is built, so the second start finds
        // only what was stored.
        MapRun run({.prepare = [](SaveManager& save) { save._maxLevelUnlocked = 6; }});
        run.Frame();
        // A step below the first level is held at 0.
        run.InFrame([&] { run.map().ChangeLevelNumber(-1); });
        EXPECT_EQ(run.map().levelNumber, 0);
        run.InFrame([&] { run.map().ChangeLevelNumber(4); });
        run.Seconds(0.6f);
        EXPECT_FLOAT_EQ(run.MapX(), 6732.0f - 400.0f * 4);
        // 4 + 99 is held at 34, the last of the 35 levels. Only 6 levels are unlocked here, so the
        // focus may rest on a locked level; the locks limit what can be opened, not where the map
        // can go.
        run.InFrame([&] { run.map().ChangeLevelNumber(99); });
        EXPECT_EQ(run.map().levelNumber, 34);
        // 34 - 30 = 4, and the new focus is in PlayerPrefs without waiting for the slide to end.
        run.InFrame([&] { run.map().ChangeLevelNumber(-30); });
        EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelNumber"), 4);
    }
    // keepSave carries the stored state over, so the focus comes back as 4 with no step asked for.
    MapRun again({.keepSave = true});
    EXPECT_EQ(again.map().levelNumber, 4);
    again.Seconds(0.6f);
    EXPECT_FLOAT_EQ(again.MapX(), 6732.0f - 1600.0f);
    // The main grid's level entry is the focused level's button.
    auto* nav = again.map().mainMenuManager.Get();
    // Entry 7 of the grid is re-pointed as the focus moves: levelNumber 4 leads to the button of
    // level 5. Key navigation depends on it to open the level in view.
    EXPECT_EQ(nav->UiArray[7].button.Get(), again.ButtonAt("UI Root/" + again.Face(5)));
}

// A drag pans and glides, stops at the bounds, and its release is no tap; a short tap still selects.
TEST(LevelSelection, DraggingPansWithInertiaWithinTheBoundsAndTapsStillSelect) {
    MapRun run({.prepare = [](SaveManager& save) { save._maxLevelUnlocked = 10; }});
    // Starts at level 5, away from the first level's end, so the map has room to follow the
    // finger.
    run.InFrame([&] { run.map().ChangeLevelNumber(4); });
    run.Seconds(0.6f);
    const float start = run.MapX();
    // Each phase is given to the touch state and to the UI pointer under the same finger number,
    // because panning and button presses must see one and the same gesture. BeginFrame comes
    // before each feed and a frame runs after it, so each phase lasts exactly one frame.
    auto drag = [&](glm::vec2 from, glm::vec2 to, int steps) {
        run.touch.BeginFrame();
        run.touch.Feed(1, engine::TouchPhase::Began, from);
        engine::ui::UIInput::PointerDown(1, from);
        run.Frame();
        // Counting from 1 makes the last move land on the end point, so the release adds no jump.
        // A pull of 300 pixels in 6 steps moves 50 pixels a frame. The cast keeps the division
        // from being done in whole numbers.
        for (int i = 1; i <= steps; ++i) {
            const glm::vec2 at = glm::mix(from, to, static_cast<float>(i) / steps);
            run.touch.BeginFrame();
            run.touch.Feed(1, engine::TouchPhase::Moved, at);
            engine::ui::UIInput::PointerMove(1, at);
            run.Frame();
        }
        run.touch.BeginFrame();
        run.touch.Feed(1, engine::TouchPhase::Ended, to);
        engine::ui::UIInput::PointerUp(1, to);
        run.Frame();
    };
    // 300 pixels to the left at 720 pixels per 768 units.
    drag({900, 400}, {600, 400}, 6);
    const float released = run.MapX();
    // 300 pixels are 300 * 768 / 720 = 320 UI units, divided by the map's scale because MapX
    // counts in the map's own units. The wide margin leaves room for movement that is not exactly
    // the finger's.
    EXPECT_NEAR(released, start - 300.0f * 768.0f / 720.0f / LevelSelectionBuilder::kMapScale, 100.0f);
    run.Seconds(0.2f);
    // The finger is up, yet the map must travel on in the same direction by more than 5 units.
    const float gliding = run.MapX();
    EXPECT_LT(gliding, released - 5.0f);
    run.Seconds(1.5f);
    const float stopped = run.MapX();
    // The same position half a second apart shows that the glide has ended and was not merely
    // slow.
    run.Seconds(0.5f);
    EXPECT_FLOAT_EQ(run.MapX(), stopped);
    EXPECT_EQ(run.map()._lastButtonID, "");

    // Far to the right: held at the first level's end of the bounds.
    drag({100, 400}, {1250, 400}, 3);
    // One pull is limited by the width of the screen, 1150 pixels here, so it is repeated until
    // the bound is certain to be reached.
    drag({100, 400}, {1250, 400}, 3);
    drag({100, 400}, {1250, 400}, 3);
    drag({100, 400}, {1250, 400}, 3);
    drag({100, 400}, {1250, 400}, 3);
    drag({100, 400}, {1250, 400}, 3);
    run.Seconds(1.0f);
    // Half the visible width in UI units: 768 * 1280 / 720 * 0.5 is about 682.7. The map stops
    // when the edge of the bounds meets the edge of the screen, so its position stays this half
    // width, in map units, short of 8300.
    const float half = 768.0f * 1280.0f / 720.0f * 0.5f;
    EXPECT_NEAR(run.MapX(), 8300.0f - half / LevelSelectionBuilder::kMapScale, 3.0f);

    // A drag that ends on a level button does not open it; a tap does.
    drag({600, 400}, {640, 400}, 2);
    // The drag was only 40 pixels long and must still not count as a tap. The wait gives a panel
    // opened by mistake time to show itself.
    run.Seconds(0.4f);
    EXPECT_FALSE(run.PanelOpen());
    ASSERT_TRUE(run.Tap(run.Face(1)));
    run.Seconds(0.4f);
    EXPECT_TRUE(run.PanelOpen());
    // An open panel switches dragging off, so the map cannot slide away beneath it.
    EXPECT_FALSE(run.map()._LevelMapScriptMove->IsEnabled());
}

// Keys only: along the levels, into a level's panel, the options, and play.
TEST(LevelSelection, KeysPanPickOpenTheOptionsAndPlay) {
    MapRun run({.prepare = [](SaveManager& save) { save._maxLevelUnlocked = 3; }});
    run.Frames(5);
    EXPECT_TRUE(run.Active("UI Root/Hand"));
    run.Press(engine::Key::RightArrow);
    run.Press(engine::Key::RightArrow);
    // Each press moves the focus by one level while the hand is on the levels: two presses give
    // levelNumber 2 and a map position of 6732 - 800 = 5932.
    run.Seconds(0.6f);
    EXPECT_EQ(run.map().levelNumber, 2);
    EXPECT_FLOAT_EQ(run.MapX(), 6732.0f - 800.0f);
    // Up to the top row, right twice to the options, validate.
    run.Press(engine::Key::UpArrow);
    run.Press(engine::Key::RightArrow);
    run.Press(engine::Key::RightArrow);
    run.Press(engine::Key::Enter);
    run.Seconds(0.5f);
    EXPECT_EQ(run.ScaleX("UI Root/OptionsScreen/BackgroundExtraScreen"), 1.0f);
    EXPECT_EQ(run.Find("UI Root/OptionsScreen/BackgroundExtraScreen/PushMode/Tick")
                  ->GetComponent<engine::ui::Sprite>()
                  ->spriteName,
              "validation");
    run.Press(engine::Key::Enter);  // the push mode
    // The options open with the push mode selected, so one press of Enter turns it off, and the
    // change is in the save file as well without leaving the options.
    EXPECT_FALSE(run.save()._modeAutoPush);
    EXPECT_FALSE(run.SavedFile().modeAutoPush);
    run.Press(engine::Key::LeftArrow);  // wraps to the close button
    run.Seconds(0.3f);
    run.Press(engine::Key::Enter);
    run.Seconds(0.5f);
    EXPECT_EQ(run.ScaleX("UI Root/OptionsScreen/BackgroundExtraScreen"), 0.0f);
    // Back down to the level, into its panel, and play.
    run.Press(engine::Key::DownArrow);  // the lottery
    run.Press(engine::Key::LeftArrow);  // the mode switch
    run.Press(engine::Key::UpArrow);    // the levels
    run.Seconds(0.3f);
    auto* nav = run.map().mainMenuManager.Get();
    // Fatal on purpose: entry 7 is the one for the levels, and pressing Enter on another would
    // open something else and make the remaining checks meaningless.
    ASSERT_EQ(nav->buttonSelected, 7) << "the hand left the levels";
    run.Press(engine::Key::Enter);
    run.Seconds(0.5f);
    EXPECT_TRUE(run.PanelOpen());
    // The trip through the options has not moved the focus: levelNumber 2 is still the third
    // level.
    EXPECT_EQ(run.map()._lastButtonID, "M1N3");
    // With the panel open, the same key acts on its play button.
    run.Press(engine::Key::Enter);
    run.Frames(4);
    EXPECT_EQ(run.Scene(), "M1N3");
}

// ------------------------------------------------------------------ set-up

TEST(LevelSelection, NarrowScreensMoveTheBarGroups) {
    // The size is set while the save is being prepared, before the map is built, so the bar is
    // placed for the narrow shape from the start and no frame is needed.
    MapRun run({.prepare = [](SaveManager&) { engine::ui::UIRoot::SetScreenSize(1024, 768); }});
    EXPECT_EQ(run.Find("UI Root/MenuButtons/Cupackes")->transform().LocalPosition(),
              glm::vec3(-947, 300, 65));
    EXPECT_EQ(run.Find("UI Root/MenuButtons/Loto")->transform().LocalPosition(), glm::vec3(-215, -263, 65));
    EXPECT_EQ(run.Find("UI Root/MenuButtons/Winner")->transform().LocalPosition(),
              glm::vec3(-1018, -308, -300));
}

// Where the bar's groups, the corner and the drag bounds are.
std::vector<glm::vec3> BarPlaces(const MapRun& run) {
    // The groups come first in child order, then the two corner objects, then the size of the drag
    // bounds. The order is fixed, so two lists can be compared entry by entry.
    std::vector<glm::vec3> places;
    for (const engine::Transform* group : run.Find("UI Root/MenuButtons")->transform().Children())
        places.push_back(group->LocalPosition());
    for (const char* corner : {"UI Root/BundleVersion", "UI Root/SuperVantro"})
        places.push_back(run.Find(corner)->transform().LocalPosition());
    places.push_back(run.Find("UI Root/MapBounds")->GetComponent<engine::BoxCollider>()->size);
    return places;
}

// A window that changes shape on the map (a resize, leaving fullscreen) places the bar as a map opened at
// the new shape does: nothing off the screen, no text over another.
TEST(LevelSelection, TheBarFollowsTheWindowWhenItChangesShape) {
    struct Size { int w, h; };
    for (Size last : {Size{1024, 768}, Size{2560, 1080}, Size{720, 1280}, Size{1280, 720}}) {
        const std::string what = std::to_string(last.w) + "x" + std::to_string(last.h);
        // The reference: the places taken by a map opened at the final shape. Its run ends with
        // the inner scope, before the run that is resized begins.
        std::vector<glm::vec3> fresh;
        {
            MapRun run({.prepare = [&](SaveManager&) { engine::ui::UIRoot::SetScreenSize(last.w, last.h); }});
            ASSERT_EQ(run.problem, "");
            run.Frame();
            fresh = BarPlaces(run);
        }
        MapRun run({.prepare = [](SaveManager&) { engine::ui::UIRoot::SetScreenSize(1920, 1080); }});
        ASSERT_EQ(run.problem, "");
        run.Frame();
        // The map passes through a narrow and a very wide shape before the final one, with a frame
        // after each change. An offset added on top of the previous place, instead of worked out
        // afresh, would pile up and differ from the reference.
        for (Size s : {Size{1024, 768}, Size{2560, 1080}, last}) {
            engine::ui::UIRoot::SetScreenSize(s.w, s.h);
            run.Frame();
        }
        EXPECT_EQ(BarPlaces(run), fresh) << what;
        // Each problem is added as its own non-fatal failure, so one run lists them together with
        // the shape they occurred at.
        for (const std::string& p : engine::ui::LabelBoxes::Problems(engine::ui::LabelBoxes::Visible(),
                                                                     engine::ui::UIRoot::ScreenSize()))
            ADD_FAILURE() << what << ": " << p;
    }
    // The size would outlive this test, and others, such as the one for dragging, calculate with
    // 1280x720.
    engine::ui::UIRoot::SetScreenSize(1280, 720);
}

// After the unlock of the first level of a world in easy mode, the offer to change the mode opens.
TEST(LevelSelection, UnlockingAWorldInEasyModeOffersTheModeChange) {
    // Winning 15 opens level 16, the first of the Park, so the offer is due. Winning 14 opens 15,
    // still in the City, and must not bring it up.
    for (int played : {15, 14}) {
        MapRun run({.prepare = [played](SaveManager& save) {
            save._maxLevelUnlocked = played + 1;
            save._gameMode = "easy";
            // These three values start the unlock show without a level having to be played first.
            save._scriptActualInfo->_lastLevelPlayedID = played;
            save._scriptActualInfo->_unlockNewLevel = true;
            save._scriptActualInfo->_canTranslate = true;
        }});
        // Long enough for the slide, the unlock and the offer after it.
        run.Seconds(3.0f);
        EXPECT_EQ(run.ScaleX("UI Root/PanelWantToChangeMode/Panel"), played == 15 ? 1.0f : 0.0f) << played;
        EXPECT_FALSE(run.Id(played + 1)->IsLocked());
        EXPECT_EQ(run.ScaleX("UI Root/" + run.Level(played + 1) + "/StarEasy2"), 1.0f);
        // Closing is tried only where the offer has opened.
        if (played != 15) continue;
        run.InFrame([&] { run.map().PanelChangeModeAskClose(); });
        run.Seconds(0.5f);
        EXPECT_EQ(run.ScaleX("UI Root/PanelWantToChangeMode/Panel"), 0.0f);
    }
}

TEST(LevelSelection, TheModeSwitchShowsAndStoresTheMode) {
    // An empty mode is filled in as "hard" when the map opens and goes into the save file at once.
    MapRun run({.prepare = [](SaveManager& save) { save._gameMode = ""; }});
    run.Frame();
    EXPECT_EQ(run.save()._gameMode, "hard");
    EXPECT_EQ(run.SavedFile().gameMode, std::optional<std::string>("hard"));
    auto* modeSwitch =
        run.Find("UI Root/MenuButtons/Mode/ChangeModeButton")->GetComponent<GameplayModeSwitch>();
    // The stored value "hard" appears to the player as normal mode, in the sprite as well as in
    // the label.
    EXPECT_EQ(modeSwitch->GetComponent<engine::ui::Sprite>()->spriteName, "button_normalMode");
    EXPECT_EQ(run.LabelAt("UI Root/MenuButtons/Mode/ChangeModeButton/LabelNormal")->alpha, 1.0f);
    run.InFrame([&] { modeSwitch->SwitchGameMode(); });
    EXPECT_EQ(run.SavedFile().gameMode, std::optional<std::string>("easy"));
    // The file had the new mode right after the switch; only the look is given time to follow.
    run.Seconds(0.3f);
    EXPECT_EQ(modeSwitch->GetComponent<engine::ui::Sprite>()->spriteName, "button_easyMode");
    EXPECT_EQ(run.Find("UI Root/ExtraScreen/ObjetivesOfLevel/Picture")
                  ->GetComponent<engine::ui::Sprite>()
                  ->spriteName,
              "BG_mapeasy");
    // The switch recolours the open map itself: the camera background, the panel's picture and the
    // easy markers change without a reload.
    EXPECT_EQ(engine::Camera::Main()->backgroundColor, glm::vec4(0.73f, 0.96f, 0.95f, 1.0f));
    EXPECT_EQ(run.ScaleX("UI Root/" + run.Level(1) + "/StarEasy2"), 1.0f);
    run.InFrame([&] { modeSwitch->SwitchGameMode(); });
    EXPECT_EQ(run.SavedFile().gameMode, std::optional<std::string>("hard"));
    // Kept in a local, so that both iterators passed to the count come from the same list.
    const auto names = run.analytics.Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Asked to change mode"), 2);
}

// In a level, the scenery of the other mode goes.
TEST(GameplayMode, EachModeKeepsItsOwnScenery) {
    for (const char* mode : {"easy", "hard"}) {
        EndScreenRun run({.prepare = [mode](SaveManager& save) { save._gameMode = mode; }});
        engine::Scene& scene = run.engine().ActiveScene();
        // The easy scenery is known by its object's name, the hard one by its tag, which is why
        // the second object may be called anything. Both exist before the component is added, so
        // they are there when it runs.
        engine::GameObject* easy = scene.CreateObject("EasyAssets");
        engine::GameObject* hard = scene.CreateObject("Billboard");
        hard->tag = "HardAsset";
        scene.CreateObject("Modes")->AddComponent<GameplayMode>();
        run.Frame();
        const bool isEasy = std::string(mode) == "easy";
        EXPECT_EQ(easy->ActiveSelf(), isEasy) << mode;
        EXPECT_EQ(hard->ActiveSelf(), !isEasy) << mode;
    }
}

}  // namespace

namespace {

// The chosen character, with its hat, stands on the map's corner; "No_hat" makes no hat.
TEST(LevelSelection, TheAvatarWearsTheChosenCharacterAndHat) {
    for (const char* hat : {"Viking_hat", "No_hat"}) {
        MapRun run({.prepare = [hat](SaveManager& save) {
            save._scriptActualInfo->_playerSelectedPath = "Nessa";
            save._scriptActualInfo->_hatSelectedPath = hat;
        }});
        run.Frames(2);
        engine::GameObject* avatar = run.Find("UI Root/MenuButtons/Winner/WinnerRufus/Nessa");
        ASSERT_TRUE(avatar) << hat;
        EXPECT_EQ(avatar->layer, 5);
        EXPECT_EQ(avatar->transform().LocalScale(), glm::vec3(14.0f));
        // The hat hangs at the end of the character's skeleton, so it follows the head. Counting
        // children shows whether one was put on, without depending on how the hat's object is
        // named.
        engine::Transform* head =
            avatar->transform().Find("Nessa_rig/HIPS/Spine_01/Spine_02/Neck/Head/HatContainer");
        ASSERT_TRUE(head);
        EXPECT_EQ(head->ChildCount() > 0, std::string(hat) != "No_hat") << hat;
        EXPECT_TRUE(run.info()._doneOnceLevelSelection);
    }
}

}  // namespace

namespace {

// The developers' shortcut opens the City and shows the map again, saving nothing.
TEST(LevelSelection, UnlockUpToLevel16OpensTheCityWithoutSaving) {
    MapRun run({});
    run.Frame();
    run.InFrame([&] { run.map().UnlockUpToLevel16(); });
    run.Frames(2);
    EXPECT_EQ(run.Scene(), "LevelSelection");
    // Level 16 itself stays locked: the shortcut opens the 15 levels of the City and stops there.
    EXPECT_FALSE(run.Id(15)->IsLocked());
    EXPECT_TRUE(run.Id(16)->IsLocked());
    // The file still has a single level open, so the shortcut's effect lives in memory only.
    EXPECT_EQ(run.SavedFile().maxLevelUnlocked, 1);
}

}  // namespace

namespace {

// A level started during the unlock show: the show ends quietly with the map gone.
TEST(LevelSelection, LeavingDuringTheUnlockShowIsSafe) {
    MapRun run({.prepare = [](SaveManager& save) {
        save._maxLevelUnlocked = 5;
        save._scriptActualInfo->_lastLevelPlayedID = 4;
        save._scriptActualInfo->_unlockNewLevel = true;
        save._scriptActualInfo->_canTranslate = true;
    }});
    run.Seconds(0.3f);
    // The save already has level 5 open, so a lock seen at this moment can only come from the
    // show. Without it the test would leave an idle map and prove nothing.
    ASSERT_TRUE(run.Id(5)->IsLocked());  // the show is on
    run.Select(4);
    run.InFrame([&] { run.map().PlayLevel(); });
    run.Frames(4);
    ASSERT_EQ(run.Scene(), "M1N4");
    // Runs past the 1.6 s by which another test finds the lock open, so steps of the show still
    // waiting when the map went would fall due here, in the level.
    run.Seconds(2.5f);
    EXPECT_EQ(run.Scene(), "M1N4");
    EXPECT_FALSE(run.info()._canTranslate);  // no slide left over for the next visit
}

}  // namespace
