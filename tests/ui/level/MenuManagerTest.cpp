#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIRoot.h"
#include "gameplay/SoundManagerIngame.h"
#include "level/ObjectiveManager.h"
#include "level/U.h"
#include "progress/SaveFile.h"
#include "tests/gameplay/LevelRun.h"
#include "tests/gameplay/NullAudio.h"
#include "ui/level/UIObjective.h"

namespace {

using engine::Key;

// Frames of the fixture runs: 0.02 s each.
constexpr int FramesFor(float seconds) {
    return static_cast<int>(seconds * 50.0f + 0.5f);
}

int Copies(const std::string& name) {
    int n = 0;
    for (const auto& go : engine::Engine::Current().ActiveScene().Objects())
        if (go->name == name + "(Clone)" && !go->IsDestroyed()) ++n;
    return n;
}

// One-shots of a clip asked of the skater's sound source.
int Played(const NullAudio& audio, const engine::AudioClip* clip) {
    const auto calls = audio.On("Sound");
    return static_cast<int>(std::count(calls.begin(), calls.end(), "PlayOneShot " + clip->path()));
}
int OneShots(const NullAudio& audio) {
    int n = 0;
    for (const std::string& call : audio.On("Sound")) n += call.rfind("PlayOneShot", 0) == 0;
    return n;
}
bool ScoreCountSounds() {
    return R::get->_soundManager->_sourceUpdateScore->isPlaying();
}

engine::GameObject* Find(const std::string& path) {
    return engine::Engine::Current().ActiveScene().Find(path, true);
}

// A screen size for one case, put back afterwards.
struct Screen {
    Screen(int w, int h) { engine::ui::UIRoot::SetScreenSize(w, h); }
    ~Screen() { engine::ui::UIRoot::SetScreenSize(1280, 720); }
};

// Marks objectives as saved done and opens the level again, as a later visit would.
void ReloadWithSaved(const std::string& level, std::vector<bool> saved) {
    SaveManager::singleton->_levelObjectifs[level] = std::move(saved);
    engine::Engine::Current().LoadScene(level);
}

TEST(FormatSeconds, CutToHundredthsMinutesFromOneMinuteOn) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{0.0f, "00:00"},    {5.256f, "05:25"},     {0.29f, "00:29"},
                 {9.999f, "09:99"},  {59.999f, "59:99"},    {60.0f, "1:00:00"},
                 {65.5f, "1:05:50"}, {754.07f, "12:34:07"}, {-3.0f, "00:00"}};
    for (const auto& c : cases) EXPECT_EQ(U::FormatSeconds(c.seconds), c.text) << c.seconds;
}

// Start menus and tutorials are headed as the level map names the level: world and number.
TEST(LevelTitle, WorldNameAndNumberText) {
    const struct {
        const char* code;
        const char* title;
    } cases[] = {{"M1N13", "City 13"}, {"M1N1", "City 1"},     {"M2N01", "Park 01"},
                 {"M3N05", "School 05"}, {"M4N05", "Adventureland 05"}, {"skate1", "skate1"}};
    for (const auto& c : cases) EXPECT_EQ(U::LevelTitle(c.code), c.title) << c.code;
    LevelRun run("../../../content/levels/M1N13.json");
    EXPECT_EQ(Find("UI Root/ObjHUD/Background/Heading")->GetComponent<engine::ui::Label>()->text, "City 13");
}

// The trick score stays hidden for the 1.55 s of a landing; a second landing inside that time does not
// push the end back (the first sequence's end shows it again), and the two sequences run side by side.
TEST(LandingShown, TrickScoreHiddenFor155SecondsAndOverlappingLandingsRunSideBySide) {
    NullAudio audio;
    LevelRun run("../../gameplay/flat.json");
    ASSERT_EQ(run.problem, "");
    MenuManager& hud = run.hud();
    Main& main = run.main();
    run.Frames(5);

    main.hiddenScore += 100;
    hud.SetLabelPlaquage(Player::kGood);
    EXPECT_FALSE(hud.okShowScore);
    EXPECT_EQ(hud.labelPlaquage->text, "GOOD");
    EXPECT_EQ(hud.labelMult->text, "x1.25");
    EXPECT_EQ(hud.labelFinalScore->font, "GradeGood");
    EXPECT_EQ(Copies("GoodFX"), 1);
    EXPECT_EQ(Played(audio, R::get->_soundManager->_comboGood), 1);

    run.Frames(FramesFor(1.0f));
    EXPECT_EQ(Played(audio, R::get->_soundManager->_finalScore), 1) << "when the grade has shown";
    main.hiddenScore += 50;
    hud.SetLabelPlaquage(Player::kPerfect);
    EXPECT_EQ(hud.labelPlaquage->text, "PERFECT!");
    EXPECT_EQ(hud.labelMult->font, "GradePerfect");

    run.Frames(FramesFor(0.5f));  // 1.5 s after the first landing
    EXPECT_FALSE(hud.okShowScore);
    EXPECT_TRUE(hud.onTweenTotalScore) << "the first landing's count-up started at 1.23 s";
    run.Frames(FramesFor(0.12f));  // 1.62 s
    EXPECT_TRUE(hud.okShowScore) << "shown again when the first sequence ends";
    run.Frames(FramesFor(0.1f));  // 1.72 s
    EXPECT_FALSE(hud.onTweenTotalScore);
    EXPECT_EQ(main.totalScore, 150) << "counted to the level score as it was at 1.23 s";
    EXPECT_EQ(hud.labelTotalScore->text, "150");

    // The second landing's sequence still runs: its count-up begins at 1.0 + 1.23 s.
    run.Frames(FramesFor(0.6f));  // 2.32 s
    EXPECT_TRUE(hud.onTweenTotalScore);
    EXPECT_EQ(Played(audio, R::get->_soundManager->_finalScore), 2);
    EXPECT_TRUE(ScoreCountSounds());
    run.Frames(FramesFor(0.5f));
    EXPECT_FALSE(hud.onTweenTotalScore);
    EXPECT_FALSE(ScoreCountSounds());
    EXPECT_TRUE(hud.okShowScore);
}

// The running trick score shows only outside a landing sequence.
// The level score swells while it counts up and shrinks back after; at rest it is left alone, and a
// swell that follows still runs in full.
TEST(LandingShown, LevelScoreSwellsWhileCountingAndRestsAfter) {
    NullAudio audio;
    LevelRun run("../../gameplay/flat.json");
    ASSERT_EQ(run.problem, "");
    MenuManager& hud = run.hud();
    engine::ui::Label& total = *hud.labelTotalScore;
    run.Frames(5);
    EXPECT_EQ(total.fontSize, 70);
    EXPECT_FALSE(engine::Tweens::Manager().IsTweening(&total)) << "nothing restarted at rest";
    for (int landing = 0; landing < 2; ++landing) {
        run.main().hiddenScore += 100;
        hud.SetLabelPlaquage(Player::kGood);
        run.Frames(FramesFor(1.5f));
        EXPECT_TRUE(hud.onTweenTotalScore) << landing;
        EXPECT_GT(total.fontSize, 170) << landing;
        run.Frames(FramesFor(0.4f));
        EXPECT_FALSE(hud.onTweenTotalScore) << landing;
        EXPECT_EQ(total.fontSize, 70) << landing;
        run.Frames(3);
        EXPECT_FALSE(engine::Tweens::Manager().IsTweening(&total)) << landing;
    }
}

TEST(LandingShown, RunningScoreShowsOnlyWhileAllowed) {
    LevelRun run("../../gameplay/flat.json");
    MenuManager& hud = run.hud();
    hud.ShowLabelScore();
    EXPECT_EQ(hud.labelScore->alpha, 1.0f);
    hud.SetLabelPlaquage(Player::kOk);
    hud.labelScore->alpha = 0.0f;
    hud.ShowLabelScore();
    EXPECT_EQ(hud.labelScore->alpha, 0.0f);
}

// An unknown grade changes no text, font, effect or sound, but the sequence runs all the same.
TEST(LandingShown, UnknownGradeRunsTheSequenceOnly) {
    NullAudio audio;
    LevelRun run("../../gameplay/flat.json");
    MenuManager& hud = run.hud();
    hud.SetLabelPlaquage(Player::kOk);
    run.Frames(FramesFor(2.0f));
    const int played = OneShots(audio);
    hud.SetLabelPlaquage(7);
    EXPECT_EQ(hud.labelPlaquage->text, "OK");
    EXPECT_EQ(hud.labelPlaquage->font, "GradeOK");
    EXPECT_EQ(OneShots(audio), played);
    EXPECT_FALSE(hud.okShowScore);
    run.Frames(FramesFor(1.7f));
    EXPECT_TRUE(hud.okShowScore);
}

// 1 shows nothing; 2 pops the caption in; from 3 on only the number pops.
TEST(Combo, ThresholdsOfTheDisplay) {
    LevelRun run("../../gameplay/flat.json");
    MenuManager& hud = run.hud();
    engine::ui::Label& count = *hud.labelCombo;
    engine::ui::Label& caption = *hud.labelComboTxt;
    const std::string before = count.text;

    hud.UpdateCombo(1);
    EXPECT_EQ(count.alpha, 0.0f);
    EXPECT_EQ(caption.alpha, 0.0f);
    EXPECT_EQ(count.text, before);
    EXPECT_EQ(Copies("ComboFX"), 0);

    hud.UpdateCombo(2);
    EXPECT_EQ(count.alpha, 1.0f);
    EXPECT_EQ(caption.alpha, 1.0f);
    EXPECT_EQ(count.text, "x2");
    EXPECT_EQ(count.fontSize, 5);
    EXPECT_EQ(caption.fontSize, 5);
    EXPECT_EQ(Copies("ComboFX"), 1);
    run.Frames(FramesFor(0.4f));
    EXPECT_EQ(count.fontSize, 60);
    EXPECT_EQ(caption.fontSize, 60);

    hud.UpdateCombo(3);
    EXPECT_EQ(count.text, "x3");
    EXPECT_EQ(count.fontSize, 5);
    EXPECT_EQ(caption.fontSize, 60) << "the caption stays as it is";
    run.Frames(FramesFor(0.4f));
    EXPECT_EQ(count.fontSize, 60);
}

// Input before the third objective panel has grown (1.15 s) starts nothing, and the skater's controls wait
// for the run. The first input after it starts the run and brings up the HUD.
TEST(StartMenu, InputBeforeTheThirdPanelHasGrownStartsNothing) {
    LevelRun run("../../gameplay/flat.json", true);
    MenuManager& hud = run.hud();
    EXPECT_FALSE(Find("UI Root/HUD")->ActiveSelf()) << "hidden until the run starts";
    run.Frames(FramesFor(1.0f));
    run.Tap(Key::W);
    hud.HideObjectivesOnButtonPress();
    hud.PushPressDown();
    EXPECT_FALSE(run.player().pushKeyPressed);
    run.Frames(FramesFor(0.1f));
    EXPECT_FALSE(run.main().onPlay);
    EXPECT_FALSE(hud.onWaitAfterObjectives);

    run.Frames(FramesFor(0.1f));
    ASSERT_TRUE(hud.onWaitAfterObjectives);
    run.Tap(Key::N);
    EXPECT_TRUE(run.main().onPlay);
    EXPECT_FALSE(hud.onWaitAfterObjectives);
    EXPECT_TRUE(Find("UI Root/HUD")->ActiveSelf());
    EXPECT_FALSE(Find("UI Root/ObjHUD/StartGame")->ActiveSelf());
    EXPECT_FALSE(Find("UI Root/ObjHUD/Background")->ActiveSelf());
    run.Frames(FramesFor(0.3f));
    EXPECT_EQ(hud.panelObj3->transform().LocalScale(), glm::vec3(0.0f)) << "the objectives shrink away";
}

// "M1N1" on first play: the tutorial; the start button stays off until it is closed, and the start menu
// grows 0.2 s after the close. Keys and the start control close it only once its close button has grown.
TEST(Tutorial, FirstLevelClosesIntoTheStartMenu) {
    LevelRun run("../../../content/levels/M1N1.json", true);
    MenuManager& hud = run.hud();
    engine::GameObject* start = Find("UI Root/ObjHUD/StartGame");
    EXPECT_FALSE(start->ActiveSelf());
    EXPECT_EQ(hud.labelAction1->text, "PUSH") << "keys of the scene translated";
    run.Frames(FramesFor(3.0f));
    run.Tap(Key::W);
    EXPECT_FALSE(hud.TutorialClosable());
    EXPECT_TRUE(Find("UI Root/Tuto/ButtonPlay")->ActiveSelf());
    run.Frames(FramesFor(3.0f));
    ASSERT_TRUE(hud.TutorialClosable());

    hud.HideObjectivesOnButtonPress();  // the control that starts the level closes the tutorial
    EXPECT_FALSE(run.main().onPlay);
    EXPECT_TRUE(start->ActiveSelf());
    EXPECT_FALSE(Find("UI Root/Tuto/ButtonPlay")->ActiveSelf());
    EXPECT_FALSE(Find("UI Root/Tuto/ButtonAction2")->ActiveSelf());
    run.Frames(FramesFor(0.2f) + FramesFor(0.35f) + 1);
    EXPECT_GT(hud.panelObj1->transform().LocalScale().x, 0.0f) << "the start menu grows";
    EXPECT_FALSE(hud.onWaitAfterObjectives);
    run.Frames(FramesFor(1.0f));
    EXPECT_TRUE(hud.onWaitAfterObjectives);
}

// Tutorial 1 and the HUD use the narrow layout at an aspect of 1.55 or less only.
TEST(Layout, NarrowScreensOnlyAtOrBelow155) {
    const struct {
        int w, h;
        bool narrow;
    } cases[] = {{1024, 768, true}, {1200, 800, true}, {1280, 800, false}, {1280, 720, false}};
    for (const auto& c : cases) {
        Screen screen(c.w, c.h);
        LevelRun run("../../../content/levels/M1N1.json", true);
        MenuManager& hud = run.hud();
        run.Frames(FramesFor(1.3f));
        const float scale = hud.background1->transform().LocalScale().x;
        const glm::vec3 push = hud._pushButtonGB->transform().LocalPosition();
        if (c.narrow) {
            EXPECT_NEAR(scale, 0.9f, 1e-4f) << c.w;
            EXPECT_EQ(hud.background1->transform().LocalPosition(), glm::vec3(-248, 68, 0));
            EXPECT_EQ(push, glm::vec3(-387, -276, 0));
            EXPECT_EQ(hud._pauseButtonGB->transform().LocalPosition(), glm::vec3(437, 298, 0));
            EXPECT_EQ(hud._collectableObjectifPanel->transform().LocalPosition(), glm::vec3(-100, 27.3f, 0));
        } else {
            EXPECT_NEAR(scale, 1.0f, 1e-4f) << c.w;
            EXPECT_NE(push, glm::vec3(-387, -276, 0)) << c.w;
        }
    }
}

// The special-item counter: the type and total from the item objective; every pick-up counts, and the
// counter shrinks once, 2 s after the count reaches the total.
TEST(ItemCounter, CountsEveryPickUpAndShrinksOnceAtTheTotal) {
    LevelRun run("items.json", true);
    ASSERT_EQ(run.problem, "");
    MenuManager& hud = run.hud();
    EXPECT_EQ(hud._typeObject, "Clefs");
    EXPECT_EQ(hud._countObjMax, 3);
    EXPECT_EQ(hud._objCountTotal->GetComponent<engine::ui::Label>()->text, " / 3");
    EXPECT_EQ(hud._assetToCollect->transform().ChildCount(), 1) << "the key's icon";
    run.StartRun();
    run.Frames(FramesFor(0.5f));
    EXPECT_EQ(hud._objCount->transform().LocalScale(), glm::vec3(1.0f)) << "revealed at the start";

    for (int i = 0; i < 3; ++i) hud.AddMoreToScoreSpecialObject();
    run.Frames(FramesFor(1.0f));
    EXPECT_EQ(hud._objCount->GetComponent<engine::ui::Label>()->text, "3");
    EXPECT_EQ(hud._objCount->transform().LocalScale(), glm::vec3(1.0f));
    run.Frames(FramesFor(1.3f));  // 2.3 s after the third
    EXPECT_EQ(hud._objCountTotal->transform().LocalScale(), glm::vec3(0.0f));
    EXPECT_EQ(hud._objCount->transform().LocalScale(), glm::vec3(0.0f));

    hud.AddMoreToScoreSpecialObject();  // one more than needed: it counts and pops, and stays
    run.Frames(FramesFor(3.0f));
    EXPECT_EQ(hud._objCount->GetComponent<engine::ui::Label>()->text, "4");
    EXPECT_EQ(hud._objCount->transform().LocalScale(), glm::vec3(1.0f));
}

// With objective 0 saved as done, the counter never shows and no flash is given, whatever is met; a
// banner for a saved objective stays away and is silent.
TEST(ItemCounter, SavedFirstObjectiveHidesCounterFlashesAndItsBanner) {
    NullAudio audio;
    LevelRun run("items.json", true);
    ReloadWithSaved("TestItems", {true, false, false});
    MenuManager& hud = run.hud();
    EXPECT_EQ(hud._assetToCollect->transform().ChildCount(), 0);
    run.StartRun();
    hud.AddMoreToScoreSpecialObject();
    EXPECT_EQ(hud._countObj, 0);
    run.Frames(FramesFor(1.0f));
    EXPECT_EQ(hud._objCount->transform().LocalScale(), glm::vec3(0.0f));

    for (auto& o : R::get->objManager->objectives) o->completed = true;
    run.Frames(3);
    EXPECT_EQ(hud._flashedOnce, 0);
    EXPECT_EQ(Copies("FlashFX"), 0);

    hud.ShowMiniObj(0);
    EXPECT_EQ(Played(audio, R::get->_soundManager->_objectiveDone), 0);
    EXPECT_EQ(hud.miniPanelObj->transform().LocalPosition().y, 410.0f);
    hud.ShowMiniObj(1);
    EXPECT_EQ(Played(audio, R::get->_soundManager->_objectiveDone), 1);
    run.Frames(FramesFor(0.3f));
    EXPECT_EQ(hud.miniPanelObj->transform().LocalPosition().y, 320.0f);
    run.Frames(FramesFor(1.2f));
    EXPECT_EQ(hud.miniPanelObj->transform().LocalPosition().y, 410.0f);
}

// Flashes go in objective order: one for objective 1 only follows one for objective 0.
TEST(Flashes, InObjectiveOrderOnly) {
    LevelRun run("../../gameplay/flat.json");
    MenuManager& hud = run.hud();
    auto& objectives = R::get->objManager->objectives;
    objectives[1]->completed = true;
    run.Frames(2);
    EXPECT_EQ(hud._flashedOnce, 0);
    objectives[0]->completed = true;
    run.Frame();
    EXPECT_EQ(hud._flashedOnce, 2) << "objective 0, then 1 in the same frame";
    EXPECT_EQ(Copies("FlashFX"), 2);
}

// The recap of a won level: panels fall into place and the tick or cross of each shows.
TEST(Recap, TicksMetObjectivesAndCrossesTheOthers) {
    LevelRun run("../../gameplay/flat.json");
    MenuManager& hud = run.hud();
    run.StartRun();
    R::get->objManager->objectives[1]->completed = true;
    run.main().EndLevel();
    run.Frames(FramesFor(2.0f));
    const UIObjective* panels[] = {hud.panelObj1.Get(), hud.panelObj2.Get(), hud.panelObj3.Get()};
    const float y[] = {130.0f, 0.0f, -130.0f};
    const auto& objectives = R::get->objManager->objectives;
    ASSERT_FALSE(objectives[0]->completed);
    for (int k = 0; k < 3; ++k) {
        const bool met = objectives[k]->completed;  // the time objective is met at the win
        EXPECT_NEAR(panels[k]->transform().LocalPosition().y, y[k], 1e-3f);
        EXPECT_NEAR(panels[k]->transform().LocalEulerAngles().z, 0.0f, 1e-3f);
        EXPECT_EQ(panels[k]->checkYes->alpha, met ? 1.0f : 0.0f) << k;
        EXPECT_EQ(panels[k]->checkNo->alpha, met ? 0.0f : 1.0f) << k;
    }
}

// Taps go through the pointer's hit test to the tutorial's close button, the start button and the HUD's
// controls, which reach the skater; the pause button raises the hook the pause menu listens to.
TEST(Taps, TutorialStartAndHudButtons) {
    LevelRun run("../../../content/levels/M1N2.json", true);
    MenuManager& hud = run.hud();
    int pauses = 0;
    hud.onPausePressed.Add([&] { ++pauses; });
    auto tap = [&](const char* path) {
        std::string error;
        EXPECT_TRUE(engine::ui::UIInput::TapWidget(path, &error)) << error;
        run.Frame();
    };
    run.Frames(FramesFor(3.5f));
    tap("UI Root/Tuto/ButtonPlay");
    run.Frames(FramesFor(1.5f));
    ASSERT_TRUE(hud.onWaitAfterObjectives);
    tap("UI Root/ObjHUD/StartGame");
    EXPECT_TRUE(run.main().onPlay);

    engine::ui::UIInput::PointerDown(engine::ui::UIInput::kTap, [] {
        glm::vec2 p;
        engine::ui::UIInput::ScreenPoint(*Find("UI Root/HUD/JumpButton"), p);
        return p;
    }());
    run.Frames(3);
    EXPECT_TRUE(run.player().onPrepareJump) << "held: charging";
    engine::ui::UIInput::PointerUp(engine::ui::UIInput::kTap, {0.0f, 0.0f});
    run.Frames(3);
    EXPECT_FALSE(run.player().jumpKeyIsPressed);
    EXPECT_EQ(run.player().state, "onTrick");

    tap("UI Root/HUD/PushButton");
    EXPECT_TRUE(run.player().pushKeyPressed) << "for the next physics step";
    tap("UI Root/HUD/PauseButton");
    EXPECT_EQ(pauses, 1);
    engine::ui::UIInput::Reset();
}

// Playing "M1N1" from its tutorial to the win through the program's timeline: every object the other parts
// look up is there.
TEST(HudRun, FirstLevelFromTheTutorialToTheWin) {
    LevelRun run("../../../content/levels/M1N1.json", true);
    std::string error;
    auto timeline =
        engine::InputTimeline::Load(std::string(CUPCAKE_TEST_DATA) + "/../../app/m1n1_win.json", &error);
    ASSERT_TRUE(timeline) << error;
    for (const char* path : {"UI Root/HUD/FillJump",
                             "UI Root/HUD/CircleJump",
                             "UI Root/HUD/PushButton",
                             "UI Root/HUD/JumpButton",
                             "UI Root/HUD/PauseButton",
                             "UI Root/HUD/LabelCupcake/Cupcake",
                             "UI Root/HUD/LabelCupcake/cupcakeUIFX",
                             "UI Root/TricksLabel",
                             "UI Root/MusicLabel",
                             "UI Root/Camera",
                             "UI Root/ObjHUD/Background",
                             "UI Root/ObjHUD/StartGame",
                             "UI Root/ObjHUD/Obj1/BackChecker",
                             "UI Root/ObjHUD/Obj3/BackChecker",
                             "UI Root/ObjHUD/Obj2/BackCheckerEasy",
                             "UI Root/ObjHUD/Obj3/BackCheckerEasy",
                             "UI Root/Tuto/Background1",
                             "UI Root/Tuto/Background2",
                             "UI Root/Tuto/Label1",
                             "UI Root/Tuto/Label2",
                             "UI Root/Tuto/LabelAction1",
                             "UI Root/Tuto/LabelAction2",
                             "UI Root/Tuto/ButtonAction1",
                             "UI Root/Tuto/ButtonAction2",
                             "UI Root/Tuto/ButtonPlay"})
        EXPECT_NE(Find(path), nullptr) << path;
    run.Play(*timeline, 345);  // the tutorial closed, the run started
    EXPECT_TRUE(run.main().onPlay);
    EXPECT_TRUE(Find("UI Root/HUD")->ActiveSelf());
    run.Play(*timeline, timeline->LastFrame() + 1 - run.frame());
    ASSERT_TRUE(run.RunUntil([] { return game::Outcome() != "running"; }, 3000));
    EXPECT_EQ(game::Outcome(), "win");
    EXPECT_GT(run.main().hiddenScore, 0);
    EXPECT_NE(run.hud().labelTimerLevel->text, "00:00");
}

// The hearts come back in a level whether or not the end screen's hearts labels are there, and are saved.
TEST(Hearts, RefillInALevelNeedsNoLabel) {
    for (bool labels : {true, false}) {
        LevelRun run("../../gameplay/flat.json");
        ASSERT_EQ(run.problem, "");
        SaveManager& save = *SaveManager::singleton;
        save._heartsCount = 3;
        save._minutesPourAdHearts = engine::DeviceClock::Now().AddSeconds(-16 * 60.0);
        if (!labels) engine::Destroy(Find("UI Root/EndLevelUI/heartsPanel"));
        run.Frames(2);
        EXPECT_EQ(save._heartsCount, 4) << "labels " << labels;
        EXPECT_EQ(SaveFile::Read(SaveManager::SaveFilePath()).data.value()._heartsCount, 4) << labels;
    }
}

}  // namespace
