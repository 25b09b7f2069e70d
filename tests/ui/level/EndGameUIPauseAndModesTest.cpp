/*
 * Drives the pause menu and the end screen of a level through a simulated run, by keys, taps and
 * direct calls, and checks what the player would see and what is stored. Each test builds its own
 * EndScreenRun, brings it to a running, paused or finished level, and then reads widgets by their
 * path in the scene. Frames are advanced wherever a tween needs time to settle before it is read.
 * Choices are checked both in the live save and in the file read back, and some also in the
 * recorded analytics events.
 */
#include <gtest/gtest.h>

#include <variant>

#include "EndScreenRun.h"
#include "engine/ui/HitBox.h"
#include "progress/PersonalisationInformation.h"
#include "ui/level/CrossPromotionSettings.h"
#include "ui/level/MenuNavigation.h"

namespace {

using engine::Key;

// Gives null both for a missing object and for one without a sprite.
const engine::ui::Sprite* SpriteAt(const EndScreenRun& run, const std::string& path) {
    engine::GameObject* go = run.Find(path);
    return go ? go->GetComponent<engine::ui::Sprite>() : nullptr;
}

// A missing widget gives -1, which lies outside the range of alpha, so a wrong path cannot pass
// for a hidden widget at 0.
float AlphaAt(const EndScreenRun& run, const std::string& path) {
    engine::GameObject* go = run.Find(path);
    auto* w = go ? go->GetComponent<engine::ui::Widget>() : nullptr;
    return w ? w->alpha : -1.0f;
}

// The first parameter with the key is taken and must hold a string, since std::get throws on
// another type. An absent key gives a text that shows up plainly in a failed comparison.
std::string Text(const RecordingAnalytics::Sent& event, const std::string& key) {
    for (const auto& [k, v] : event.parameters)
        if (k == key) return std::get<std::string>(v);
    return "<none>";
}

// ------------------------------------------------------------------------------------------ pause

TEST(EndGameUIPause, TwoPausesLeaveTheGameRunningAtTheResumeVolumes) {
    // Manual push is set before the run starts, so that the pause menu has to show the empty tick
    // box instead of the default one.
    EndScreenRun run({.prepare = [](SaveManager& save) { save._modeAutoPush = false; }});
    EXPECT_FALSE(run.Active("UI Root/HUD"));  // hidden at the start menu
    run.main().StartLevel();
    run.Frame();
    ASSERT_TRUE(run.Active("UI Root/HUD"));  // the run's start brings it up, whatever started it
    run.Frames(5);

    // The same key pauses and resumes, so the second press further down takes the other way
    // through the code.
    run.Press(Key::Escape);
    EXPECT_TRUE(run.ui()._paused);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    ASSERT_TRUE(run.music);
    ASSERT_EQ(run.skater.size(), 4u);
    EXPECT_EQ(run.music->volume, 0.0f);
    for (engine::AudioSource* s : run.skater) EXPECT_EQ(s->volume, 0.0f);
    EXPECT_TRUE(run.Active("PauseMenuHUD"));
    EXPECT_FALSE(run.Active("UI Root/HUD"));
    EXPECT_EQ(run.LabelAt("UI Root/PauseMenuHUD/LabelPause")->text, "Pause");
    // The tick box shows the push mode in force: manual.
    EXPECT_EQ(SpriteAt(run, "PauseMenuHUD/PushAuto")->spriteName, "case");
    EXPECT_EQ(SpriteAt(run, "PauseMenuHUD/PushAuto")->width, 61);
    // With the time scale at 0 the level's clock must not move at all over 20 frames, hence the
    // exact comparison. After the resume it only has to have grown.
    const float clock = run.main().timerLevel;
    run.Frames(20);
    EXPECT_EQ(run.main().timerLevel, clock);

    run.Press(Key::Escape);
    EXPECT_FALSE(run.ui()._paused);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(run.music->volume, 0.25f);  // whatever it was before the pause
    for (engine::AudioSource* s : run.skater) EXPECT_EQ(s->volume, 0.75f);
    EXPECT_FALSE(run.Active("PauseMenuHUD"));
    EXPECT_TRUE(run.Active("UI Root/HUD"));
    run.Frames(5);
    EXPECT_GT(run.main().timerLevel, clock);
}

TEST(EndGameUIPause, TheMenuSwitchesThePushModeAndResumes) {
    EndScreenRun run({});
    run.main().StartLevel();
    run.Press(Key::Escape);
    ASSERT_TRUE(run.ui()._paused);
    EXPECT_EQ(SpriteAt(run, "PauseMenuHUD/PushAuto")->spriteName, "validation");
    std::string error;
    // The tap goes through the interface's input by widget name, and the frame after it lets the
    // click take effect. On failure the error text says why.
    ASSERT_TRUE(engine::ui::UIInput::TapWidget("PauseMenuHUD/PushAuto", &error)) << error;
    run.Frame();
    // The live save and the file are checked apart: the choice must be written at once, while the
    // game is still paused.
    EXPECT_FALSE(run.save()._modeAutoPush);
    EXPECT_FALSE(run.SavedFile().modeAutoPush);
    EXPECT_EQ(SpriteAt(run, "PauseMenuHUD/PushAuto")->spriteName, "case");
    EXPECT_EQ(SpriteAt(run, "PauseMenuHUD/PushAuto")->width, 61);
    ASSERT_EQ(run.analytics.Names().back(), "Asked to change push mode");
    EXPECT_EQ(Text(run.analytics.sent.back(), "Push mode asked"), "Manual push");
    EXPECT_EQ(Text(run.analytics.sent.back(), "Scene name"), "M1N5");
    // The way back is called directly, without a tap, and has to write the file and send its event
    // just the same.
    run.ui().SwitchToAutoPush();
    EXPECT_TRUE(run.SavedFile().modeAutoPush);
    EXPECT_EQ(Text(run.analytics.sent.back(), "Push mode asked"), "Auto push");
    // The keys: the selection starts on "resume".
    run.Frames(3);
    // The hand marks the selection made by keys. Nothing has moved it yet, so Enter acts on
    // "resume".
    EXPECT_TRUE(run.Active("PauseMenuHUD/Hand"));
    run.Press(Key::Enter);
    EXPECT_FALSE(run.ui()._paused);
    EXPECT_FALSE(run.Active("PauseMenuHUD"));
}

// The pause menu has the effects and music buttons of the map's options, for a child to silence the game in a
// level: each flips its setting and shows its "no sound" mark while paused; opening the menu leaves the
// level's track alone.
TEST(EndGameUIPause, EffectsAndMusicButtonsSilenceTheGame) {
    EndScreenRun run({});
    // The settings live on an object of the scene, so they can be looked up only once the run has
    // been built.
    PersonalisationInformation& info =
        *engine::GameObject::Find("InformationContainer")->GetComponent<PersonalisationInformation>();
    // Both settings are forced on, so that the first tap on each button is known to switch it off.
    info._enableFXSounds = info._enableMusic = true;
    run.main().StartLevel();
    run.Frames(5);
    ASSERT_TRUE(run.music);
    // The clip is remembered before the pause, to show afterwards that opening the menu did not
    // swap it.
    const engine::AudioClip* track = run.music->clip;
    run.Press(Key::Escape);
    ASSERT_TRUE(run.ui()._paused);
    run.Frames(10);
    EXPECT_EQ(run.music->clip, track);  // not the menu music
    // Each button is paired with a pointer to the member it flips, so one loop can check both
    // settings.
    const struct {
        const char* button;
        bool PersonalisationInformation::*setting;
    } buttons[] = {{"PauseMenuHUD/SoundButtons/Effects", &PersonalisationInformation::_enableFXSounds},
                   {"PauseMenuHUD/SoundButtons/Music", &PersonalisationInformation::_enableMusic}};
    for (const auto& b : buttons) {
        const std::string mark = std::string(b.button) + "/NoSound";
        EXPECT_EQ(AlphaAt(run, mark), 0.0f) << b.button;
        // These are the values expected after each tap: the first turns the setting off and shows
        // the mark, the second turns it on and hides it, which leaves things as they began.
        for (bool on : {false, true}) {
            std::string error;
            ASSERT_TRUE(engine::ui::UIInput::TapWidget(b.button, &error)) << error;
            run.Frames(10);  // 0.2 s of real time: the mark has settled although the game is paused
            EXPECT_EQ(info.*b.setting, on) << b.button;
            EXPECT_EQ(AlphaAt(run, mark), on ? 0.0f : 1.0f) << b.button;
        }
    }
    EXPECT_TRUE(run.ui()._paused);
}

TEST(EndGameUIPause, LosingTheFocusPausesARunningLevelOnly) {
    EndScreenRun run({});
    EndGameUI::OnFocusLost();  // still at the start menu
    EXPECT_FALSE(run.ui()._paused);
    run.main().StartLevel();
    EndGameUI::OnFocusLost();
    EXPECT_TRUE(run.ui()._paused);
    EndGameUI::OnFocusLost();  // never resumes
    EXPECT_TRUE(run.ui()._paused);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    // PauseLevel toggles, so this call resumes the level, and the crash then happens in a running
    // one.
    run.ui().PauseLevel();
    run.Crash();
    EndGameUI::OnFocusLost();  // the run is over
    EXPECT_FALSE(run.ui()._paused);
}

// After the end of a level a pause and a resume keep the HUD hidden behind the end screen.
TEST(EndGameUIPause, PauseOnTheEndScreen) {
    EndScreenRun run({});
    run.Crash();
    run.Seconds(2.0f);
    run.Press(Key::Escape);
    EXPECT_TRUE(run.ui()._paused);
    // The end screen's own navigation is off while the pause menu is open, or one key press could
    // act on both. The second Escape must hand the keys back.
    EXPECT_FALSE(run.ui().menuNavigationManager->IsEnabled());  // the pause menu's keys only
    run.Press(Key::Escape);
    EXPECT_FALSE(run.Active("UI Root/HUD"));
    EXPECT_TRUE(run.ui().menuNavigationManager->IsEnabled());
}

// ------------------------------------------------------------------------------------------ game mode

TEST(EndGameUIModes, ChangingTheModeTwiceReturnsAndSavesTwice) {
    EndScreenRun run({});
    run.Crash();
    run.Seconds(1.0f);
    const std::string button = "EndLevelUI/ChangeModeButton";
    // Only the second and third objectives have an overlay, because the first star can be earned
    // in either mode.
    const std::string overlays[] = {"EndLevelUI/ObjectivesPanel/Objectif2/EasyStar",
                                    "EndLevelUI/ObjectivesPanel/Objectif3/EasyStar"};
    // The save calls this mode "hard", while the button and its label call it normal.
    ASSERT_EQ(SpriteAt(run, button)->spriteName, "button_normalMode");

    // The first change goes through the button and the second calls ChangeMode directly; both must
    // update the save, the file, the button and the overlays.
    run.ButtonAt(button)->Click();
    EXPECT_EQ(run.save()._gameMode, "easy");
    EXPECT_EQ(run.SavedFile().gameMode, "easy");
    EXPECT_EQ(SpriteAt(run, button)->spriteName, "button_easyMode");
    EXPECT_EQ(AlphaAt(run, button + "/LabelEasy"), 1.0f);
    EXPECT_EQ(AlphaAt(run, button + "/LabelNormal"), 0.5f);
    // The overlays grow and shrink over time, so 0.2 s pass before their scale is read. The
    // button's sprite and labels change at once.
    run.Seconds(0.2f);
    for (const std::string& o : overlays) {
        EXPECT_EQ(run.ScaleX(o), 1.0f);
        EXPECT_EQ(run.LabelAt(o + "/Label")->text, "normal mode only");
    }
    // The overlays cover stars 2 and 3 in the easy mode.
    EXPECT_EQ(SpriteAt(run, "EndLevelUI/ObjectivesPanel/Objectif2/StarDisabled/Star")->depth, 39);
    // The paths must match the scene's spelling exactly, and it differs between the second and
    // third objectives.
    EXPECT_EQ(SpriteAt(run, "EndLevelUI/ObjectivesPanel/Objectif3/StarDisabeld/Star")->depth, 39);
    EXPECT_EQ(SpriteAt(run, "EndLevelUI/ObjectivesPanel/Objectif3/StarDisabeld")->depth, 38);

    run.ui().ChangeMode();
    EXPECT_EQ(run.save()._gameMode, "hard");
    EXPECT_EQ(run.SavedFile().gameMode, "hard");
    EXPECT_EQ(SpriteAt(run, button)->spriteName, "button_normalMode");
    EXPECT_EQ(AlphaAt(run, button + "/LabelEasy"), 0.5f);
    EXPECT_EQ(AlphaAt(run, button + "/LabelNormal"), 1.0f);
    run.Seconds(0.2f);
    for (const std::string& o : overlays) EXPECT_EQ(run.ScaleX(o), 0.0f);
    // Each star gets its own depth back, 42 and 43, although both were at 39 in the easy mode.
    EXPECT_EQ(SpriteAt(run, "EndLevelUI/ObjectivesPanel/Objectif2/StarDisabled/Star")->depth, 42);
    EXPECT_EQ(SpriteAt(run, "EndLevelUI/ObjectivesPanel/Objectif3/StarDisabeld/Star")->depth, 43);
    EXPECT_EQ(SpriteAt(run, "EndLevelUI/ObjectivesPanel/Objectif2/StarDisabled")->depth, 40);

    std::vector<std::string> modes;
    // Other events may be recorded as well, so only the mode changes are picked out: one for each
    // change, in order.
    for (const auto& e : run.analytics.sent)
        if (e.name == "Asked to change mode") modes.push_back(Text(e, "Mode asked"));
    EXPECT_EQ(modes, (std::vector<std::string>{"easy", "hard"}));
}

TEST(EndGameUIModes, EasyOverlaysReadInTheCurrentLanguage) {
    // The mode is already easy when the run is built, so the overlay must stand at full size
    // without any change of mode or any frame.
    EndScreenRun run({.lang = "fr", .prepare = [](SaveManager& save) { save._gameMode = "easy"; }});
    const std::string overlay = "EndLevelUI/ObjectivesPanel/Objectif3/EasyStar";
    EXPECT_EQ(run.ScaleX(overlay), 1.0f);
    EXPECT_EQ(run.LabelAt(overlay + "/Label")->text, *Lang::Get("OnlyNormal"));
    EXPECT_NE(run.LabelAt(overlay + "/Label")->text, "normal mode only");
}

TEST(EndGameUIModes, TheSuggestionPopupChangesTheModeAndClosesOnItsOwnControl) {
    EndScreenRun run({});
    // The count is set before the crash, because the crash is what brings up the suggestion.
    AnalyticsData::_numberOfDeaths = 2;
    run.Crash();
    run.Seconds(2.2f);
    ASSERT_EQ(run.ScaleX("ChangeMode/Panel"), 1.0f);
    EXPECT_NEAR(AlphaAt(run, "ChangeMode/DarkScreen"), 0.75f, 1e-4f);
    // The hit box is checked apart from the alpha, both here and after closing, because a screen
    // that has faded out could still take taps.
    EXPECT_TRUE(run.Find("ChangeMode/DarkScreen")->GetComponent<engine::ui::HitBox>()->IsEnabled());
    // Its own keys: the mode button first.
    EXPECT_TRUE(run.ui()._changeModeNavigation->IsEnabled());
    EXPECT_FALSE(run.ui().menuNavigationManager->IsEnabled());
    run.Press(Key::Enter);
    EXPECT_EQ(run.save()._gameMode, "easy");
    EXPECT_EQ(SpriteAt(run, "ChangeMode/ChangeModeButton")->spriteName, "button_easyMode");
    // The wait is there to show that changing the mode does not close the popup, even after a
    // delay; only its close control does.
    run.Seconds(0.3f);
    EXPECT_EQ(run.ScaleX("ChangeMode/Panel"), 1.0f);  // still open
    std::string error;
    ASSERT_TRUE(engine::ui::UIInput::TapWidget("ChangeMode/Close", &error)) << error;
    run.Seconds(0.4f);
    EXPECT_EQ(run.ScaleX("ChangeMode/Panel"), 0.0f);
    EXPECT_EQ(AlphaAt(run, "ChangeMode/DarkScreen"), 0.0f);
    EXPECT_FALSE(run.Find("ChangeMode/DarkScreen")->GetComponent<engine::ui::HitBox>()->IsEnabled());
    EXPECT_TRUE(run.ui().menuNavigationManager->IsEnabled());
}

// ------------------------------------------------------------------------------------------ Arabic,
// cross-promotion

TEST(EndGameUIModes, ArabicPlacesTheButtonsForTheMirroredPanel) {
    EndScreenRun run({.lang = "ar"});
    auto x = [&](const char* name) {
        return run.Find(std::string("EndLevelUI/ObjectivesPanel/") + name)->transform().LocalPosition();
    };
    // The panel is flipped by a scale of -1 in x, so a local x of -117 appears 117 to the right of
    // its centre. Gift and NextLevel share one place, as do Home and ReplayWin.
    EXPECT_EQ(x("Gift"), glm::vec3(-117.0f, -114.7f, 0.0f));
    EXPECT_EQ(x("NextLevel"), glm::vec3(-117.0f, -114.7f, 0.0f));
    EXPECT_EQ(x("Home"), glm::vec3(143.0f, -114.7f, 0.0f));
    EXPECT_EQ(x("ReplayWin"), glm::vec3(143.0f, -114.7f, 0.0f));
    EXPECT_EQ(x("Replay"), glm::vec3(-117.0f, -114.7f, 0.0f));
    EXPECT_EQ(x("HighScore"), glm::vec3(17.0f, -114.7f, 0.0f));
    // Texts inside the mirrored panel are turned back so that they read as written.
    EXPECT_LT(run.Find("EndLevelUI/ObjectivesPanel/Objectif1/Label")->transform().LocalScale().x, 0.0f);
    run.Meet({0});
    run.Win();
    run.Seconds(1.0f);
    // This figure is not a child of the mirrored panel, so the flip does not move it and it needs
    // a place of its own for Arabic.
    EXPECT_EQ(run.Find("EndLevelUI/WinnerRufus")->transform().LocalPosition(), run.ui()._rufusPlaceArabic);
    EXPECT_EQ(run.Find("EndLevelUI/ObjectivesPanel")->transform().LocalScale(), glm::vec3(-1.0f, 1.0f, 1.0f));
}

TEST(EndGameUIModes, CrossPromotionPanelOpensTheStoreAndCloses) {
    EndScreenRun run({});
    engine::GameObject* panel = run.Find("UI Root/ZIBBERAD");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->ActiveSelf());  // not shown when the level starts
    // The panel starts hidden, so the test shows it by hand before tapping.
    panel->SetActive(true);
    run.Frame();
    std::string error;
    ASSERT_TRUE(engine::ui::UIInput::TapWidget("ZIBBERAD/Download", &error)) << error;
    run.Frame();
    EXPECT_EQ(run.opened, std::vector<std::string>{std::string(CrossPromotionSettings::kZibberStoreAddress)});
    EXPECT_EQ(AlphaAt(run, "UI Root/ZIBBERAD"), 0.0f);
    EXPECT_FALSE(panel->ActiveSelf());
    // Shown a second time, the panel is closed without the download button. The list of opened
    // addresses must stay at one, since closing alone does not go to the store.
    panel->SetActive(true);
    run.ui().CloseAdZibber();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(run.opened.size(), 1u);
}

}  // namespace
