/*
 * Drives a level through LevelRun and checks the clock, the win, the crash and the lifetime of the
 * registry R::get. The tests that play step the frames by hand and then read the state through
 * run.main(), run.player() and R::get, so a check depends on the frames played before it.
 * Time::timeScale and Lang::currentLang are static and outlive a LevelRun, so the tests that
 * change them set them back at the end.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Label.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "gameplay/SoundManagerIngame.h"
#include "i18n/Lang.h"
#include "level/ObjectiveManager.h"
#include "tests/gameplay/LevelRun.h"
#include "ui/level/EndGameUI.h"
#include "ui/level/UIObjective.h"

namespace {

TEST(Main, ClockRunsInScaledTimeWhilePlaying) {
    LevelRun run("../gameplay/flat.json");
    run.Frames(10);
    EXPECT_EQ(run.main().timerLevel, 0.0f);  // waiting at the start menu
    run.StartRun();
    EXPECT_TRUE(run.main().onPlay);
    // Later readings are taken relative to this one, so the test does not depend on how much play
    // StartRun itself used up.
    const float start = run.main().timerLevel;
    run.Frames(50);
    // 50 frames make 1 second of play, so a frame lasts 0.02 s at normal speed.
    EXPECT_NEAR(run.main().timerLevel - start, 1.0f, 1e-4f);
    engine::Time::timeScale = 0.0f;  // paused
    run.Frames(50);
    EXPECT_NEAR(run.main().timerLevel - start, 1.0f, 1e-4f);
    // Checked every frame of play, paused or not: a condition met now is seen at the next frame.
    EXPECT_FALSE(R::get->objManager->objectives[0]->completed);
    // One cupcake is enough for this level's first objective. The time scale is still 0 here, so
    // the next frame shows that the check does not depend on the clock moving.
    run.main().totalCupcake = 1;
    run.Frame();
    EXPECT_TRUE(R::get->objManager->objectives[0]->completed);
    engine::Time::timeScale = 1.0f;
}

TEST(Main, WinFreezesTheClockChecksOnceMoreAndRevealsTheEndScreen) {
    for (const char* lang : {"en", "ar"}) {
        LevelRun run("../gameplay/flat.json");
        Lang::currentLang = lang;
        run.StartRun();
        run.Frames(20);
        EXPECT_FALSE(R::get->objManager->objectives[2]->completed);  // the time objective needs the win
        // No frame is run between this call and the checks below up to the loop over the tweens,
        // so EndLevel has to do all of that work before it returns.
        run.main().EndLevel();
        EXPECT_FALSE(run.main().onPlay);
        EXPECT_TRUE(run.main().hasEnded);
        EXPECT_EQ(run.main().finalTimerLevel, run.main().timerLevel);
        EXPECT_TRUE(R::get->objManager->objectives[2]->completed);
        EXPECT_TRUE(run.player().shouldStop);
        EXPECT_EQ(run.hud().panelObj1->transform().LocalScale(), glm::vec3(1.4f));  // the recap begins
        EXPECT_EQ(R::get->_endGameUI->_typeOfScreenLabelName->text, "You Win!");
        for (engine::ui::Tweener* t : std::initializer_list<engine::ui::Tweener*>{
                 R::get->_backgroundEndGame.Get(), R::get->_winnerRufusEndGame.Get(),
                 R::get->_winnerRufusPosEndGame.Get(), R::get->_typeOfMenuNameEndGame.Get(),
                 R::get->_scorePanelEndGame.Get(), R::get->_cupcakesAndTimePanelEndGame.Get()})
            EXPECT_TRUE(t->IsEnabled()) << lang;
        engine::ui::TweenScale* objectives = R::get->_objectivesPanelEndGame.Get();
        const bool mirrored = std::string(lang) == "ar";
        EXPECT_EQ(objectives->IsEnabled(), !mirrored);
        // One second, long enough for the panel's tween to finish and disable itself.
        run.Frames(50);
        // Mirrored for right-to-left reading instead of its own tween, which has played out otherwise.
        EXPECT_FALSE(objectives->IsEnabled());
        EXPECT_EQ(objectives->transform().LocalScale(),
                  mirrored ? glm::vec3(-1.0f, 1.0f, 1.0f) : glm::vec3(1.0f));
        const float frozen = run.main().finalTimerLevel;
        run.Frames(10);
        EXPECT_EQ(run.main().finalTimerLevel, frozen);
    }
    Lang::currentLang = "en";
}

// Falling off before the run starts still crashes, with the whole crash sequence.
TEST(Main, CrashBeforeTheStart) {
    LevelRun run("void.json");
    ASSERT_EQ(run.problem, "");
    // Stops at the crash, within 200 frames, so the frame counts below are measured from the crash
    // itself.
    ASSERT_TRUE(run.RunUntil([&] { return run.player().hasCrashed; }, 200));
    EXPECT_FALSE(run.main().onPlay);
    EXPECT_FALSE(run.main().hasEnded);
    // A crash leaves the final time at 0; in the win test above, EndLevel sets it from the running
    // clock.
    EXPECT_EQ(run.main().finalTimerLevel, 0.0f);
    EXPECT_EQ(R::get->_endGameUI->_typeOfScreenLabelName->text, "Game over");
    EXPECT_FALSE(R::get->_soundManager->_sourceGroundRolling->isPlaying());
    // 36 frames are 0.72 s, just short of the 0.75 s delay; the two further frames reach 0.76 s,
    // just past it.
    run.Frames(36);
    EXPECT_FALSE(R::get->_backgroundEndGame->IsEnabled());
    run.Frames(2);
    EXPECT_TRUE(R::get->_backgroundEndGame->IsEnabled());  // 0.75 s later
}

TEST(R, RegistryFilledAtCreationAndClearedWithItsScene) {
    {
        // The inner block destroys the run at its closing brace, so the last check sees the
        // registry after the scene has gone.
        LevelRun run("../gameplay/flat.json");
        ASSERT_NE(R::get, nullptr);
        EXPECT_TRUE(R::get->main && R::get->menu && R::get->player && R::get->objManager &&
                    R::get->_endGameUI);
        EXPECT_TRUE(R::get->_cupcakesTweenScale && R::get->_cupcakesparticles && R::get->_soundManager);
        EXPECT_FALSE(R::get->_cupcakesTweenScale->IsEnabled());
        // The disabled tween already rests at its starting scale.
        EXPECT_EQ(R::get->_cupcakesTweenScale->transform().LocalScale(), R::get->_cupcakesTweenScale->from);
        EXPECT_EQ(R::get->_endGameUI->_justUnlockedTheLevel.size(), 3u);  // set up by Init
        ASSERT_EQ(R::get->objManager->objectives.size(), 3u);
        EXPECT_EQ(R::get->objManager->objectives[1]->typeObj, "objDoXPlaquage");
        // Ids count from 0, matching the position in the list.
        EXPECT_EQ(R::get->objManager->objectives[1]->id, 1);
        EXPECT_TRUE(R::get->player->fillJump);  // handed over by the HUD's Init
    }
    EXPECT_EQ(R::get, nullptr);
}

}  // namespace
