#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelRun.h"
#include "NullAudio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "gameplay/CupcakesSounds.h"
#include "gameplay/SoundManagerIngame.h"
#include "progress/PersonalisationInformation.h"

namespace {

using engine::Key;

SoundManagerIngame& Sound() {
    return *R::get->_soundManager;
}
PersonalisationInformation& Info() {
    return *engine::GameObject::Find("InformationContainer")->GetComponent<PersonalisationInformation>();
}

TEST(InLevelSound, StartOfTheLevelAndTheBuildersWiring) {
    NullAudio audio;
    LevelRun run("flat.json");
    run.Frame();
    SoundManagerIngame& sound = Sound();
    for (const engine::AudioClip* clip :
         {sound._startLevel, sound._push5, sound._grindLoop2, sound._cupcakeSound5, sound._rollOnAir,
          sound._comboUpToScore, sound._starExplosion, sound._cupcakesWonAfterAd})
        EXPECT_NE(clip, nullptr);
    EXPECT_TRUE(sound._sourceGrind->loop && sound._sourceGroundRolling->loop &&
                sound._sourceUpdateScore->loop);
    EXPECT_FALSE(sound._source->loop);
    EXPECT_EQ(audio.On("Sound"), std::vector<std::string>{"PlayOneShot Sons/HUD/start_level"});
}

// Picked up less than half a second apart, each cupcake sounds a step higher up to the fifth; a longer
// pause starts the streak again.
TEST(InLevelSound, CupcakeStreakRisesAndStartsAgain) {
    NullAudio audio;
    LevelRun run("flat.json");
    run.Frame();
    audio.backend.ClearCalls();
    // The first through the pick-up effect that the HUD counter spawns.
    engine::Engine::Current().ActiveScene().CreateObject("CollectCupcakeFX")->AddComponent<CupcakesSounds>();
    for (int i = 0; i < 5; ++i) {
        run.Frames(24);  // 0.48 s
        Sound().GotCupcakeSound();
    }
    EXPECT_EQ(Sound()._cupcakesCount, 5);
    run.Frames(26);  // 0.52 s
    EXPECT_EQ(Sound()._cupcakesCount, 0);
    Sound().GotCupcakeSound();
    std::vector<std::string> expected;
    for (int n : {1, 2, 3, 4, 5, 5, 1})
        expected.push_back("PlayOneShot Sons/Cupcakes/cupcake_" + std::to_string(n));
    EXPECT_EQ(audio.On("Sound"), expected);
}

// Rolling on the ground starts its loop once, a second late; slow, it stops; in the air it turns into the
// airborne rolling.
TEST(InLevelSound, RollingLoop) {
    NullAudio audio;
    LevelRun run("flat.json");
    run.StartRun();
    run.Frames(30);
    const std::vector<std::string> started = {"Play Sons/Skate/roll_ground",
                                              "Play Sons/Skate/roll_ground@44100"};
    // Stopped first: it held no clip, so not the rolling one.
    EXPECT_EQ(audio.On("SoundGroundRolling"), (std::vector<std::string>{"Stop", started[0], started[1]}));

    audio.backend.ClearCalls();
    Sound().StopOnGroundSound();  // at speed
    EXPECT_EQ(audio.On("SoundGroundRolling"), (std::vector<std::string>{"Stop", "Play Sons/Skate/roll_air",
                                                                        "Play Sons/Skate/roll_air@44100"}));
    audio.backend.ClearCalls();
    Sound().StartOnGroundSound();  // the other clip goes first
    EXPECT_EQ(audio.On("SoundGroundRolling"), (std::vector<std::string>{"Stop", started[0], started[1]}));

    audio.backend.ClearCalls();
    run.player().speedHorizontal = 0.5f;
    run.Frame();
    EXPECT_FALSE(Sound()._sourceGroundRolling->isPlaying());
    EXPECT_EQ(audio.On("SoundGroundRolling"), std::vector<std::string>{"Stop"});
}

// On a rail: the grab sound, the rolling gives way to one grind loop that keeps its variant, and the loop
// stops when the skater leaves the rail.
TEST(InLevelSound, GrindLoopKeepsItsVariantUntilItStops) {
    NullAudio audio;
    engine::Random::InitState(7);
    LevelRun run("rail.json");
    run.StartRun();
    run.RunUntil([&] { return run.player().transform().Position().x > 16.0f; });
    run.Jump(2);
    run.RunUntil([&] { return run.player().transform().Position().x > 22.0f; });
    audio.backend.ClearCalls();
    run.Tap(Key::LeftCtrl);
    ASSERT_EQ(run.player().state, "onGrind");
    run.Frames(30);
    const std::vector<std::string> grind = audio.On("SoundGrind");
    ASSERT_EQ(grind.size(), 2u);
    EXPECT_TRUE(grind[0] == "Play Sons/Skate/grind_loop_1" || grind[0] == "Play Sons/Skate/grind_loop_2");
    EXPECT_EQ(grind[1], grind[0] + "@44100");
    EXPECT_FALSE(Sound()._sourceGroundRolling->isPlaying());
    EXPECT_EQ(audio.On("Sound"), std::vector<std::string>{"PlayOneShot Sons/Skate/grind_enter"});

    run.RunUntil([&] { return run.player().state != "onGrind"; });
    run.Frame();
    EXPECT_EQ(audio.On("SoundGrind").back(), "Stop");
    EXPECT_FALSE(Sound()._sourceGrind->isPlaying());
}

// Effects off: nothing new sounds and the loops already playing go on, but the trick without rolling and
// the crash still stop the rolling (the crash every loop).
TEST(InLevelSound, EffectsOffSilencesEffectsButNotTheTwoStops) {
    const struct {
        const char* name;
        void (*stop)(LevelRun&);
        bool everyLoop;
    } stops[] = {
        {"trick without rolling", [](LevelRun&) { Sound().StopOnGroundSoundCompletely(); }, false},
        {"crash", [](LevelRun& run) { run.main().PlayerCrash(); }, true},
    };
    for (const auto& c : stops) {
        NullAudio audio;
        LevelRun run("flat.json");
        run.StartRun();
        run.Frames(10);
        SoundManagerIngame& sound = Sound();
        sound.StartScoreUpdateSound();
        ASSERT_TRUE(sound._sourceGroundRolling->isPlaying());
        Info()._enableFXSounds = false;
        audio.backend.ClearCalls();

        sound.PlaySound(sound._landSkate);
        sound.PlaySoundPush();
        sound.PlaySoundTrick();
        sound.GotCupcakeSound();
        sound.StartGrindSound();
        sound.StopScoreUpdateSound();
        sound.StopOnGroundSound();
        run.Frames(20);
        EXPECT_EQ(audio.Starts(), 0) << c.name;
        EXPECT_TRUE(sound._sourceGroundRolling->isPlaying()) << c.name;
        EXPECT_TRUE(sound._sourceUpdateScore->isPlaying()) << c.name;

        c.stop(run);
        EXPECT_FALSE(sound._sourceGroundRolling->isPlaying()) << c.name;
        EXPECT_EQ(audio.On("SoundGroundRolling"), std::vector<std::string>{"Stop"}) << c.name;
        EXPECT_EQ(sound._sourceUpdateScore->isPlaying(), !c.everyLoop) << c.name;
    }
}

}  // namespace
