/*
 * Checks which music plays when, and how the two sound switches behave, by running a level and
 * reading back the calls that a null audio backend recorded under each source's name. NullAudio is
 * created before LevelRun in each test, so it is in place while the level is built and outlives
 * it. The tests change the settings and the music component directly, on the InformationContainer
 * object that holds both.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "gameplay/SoundManagerIngame.h"
#include "progress/PersonalisationInformation.h"
#include "services/DisableEnableSound.h"
#include "services/MusicSound.h"
#include "tests/gameplay/LevelRun.h"
#include "tests/gameplay/NullAudio.h"

namespace {

// Looked up afresh at each call, because each test builds its own run. Neither this nor Info
// checks for null, so a LevelRun must exist first.
MusicSound& Music() {
    return *engine::GameObject::Find("InformationContainer")->GetComponent<MusicSound>();
}
PersonalisationInformation& Info() {
    return *engine::GameObject::Find("InformationContainer")->GetComponent<PersonalisationInformation>();
}

TEST(MusicSound, FirstPushStartsARandomTrackASecondLateAndNamesIt) {
    NullAudio audio;
    // A fixed seed makes the draws repeatable; the test still reads the number drawn instead of
    // assuming it.
    engine::Random::InitState(3);
    LevelRun run("../gameplay/flat.json");
    run.StartRun();
    const int n = Music()._randomMusic;
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 8);
    // The single padding zero suffices because the number stays within 1 to 8: a draw of 3 gives
    // music_03.
    const std::string track = "Musique/music_0" + std::to_string(n);
    // Entering the level stopped the menu music.
    EXPECT_EQ(audio.On("Music"),
              (std::vector<std::string>{"Stop", "Play " + track, "Play " + track + "@44100"}));
    EXPECT_EQ(engine::GameObject::Find("UI Root/MusicLabel")->GetComponent<engine::ui::Label>()->text, track);

    // Comparing whole sets shows that all eight tracks turn up and that no number outside 1 to 8
    // does. With even odds, 60 draws would miss some track less than once in 300 runs.
    std::set<int> drawn;
    for (int i = 0; i < 60; ++i) {
        Music().playInGameMusic();
        drawn.insert(Music()._randomMusic);
    }
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(MusicSound, WithoutTheLabelNoNameAndWithMusicOffNoTrack) {
    NullAudio audio;
    LevelRun run("../gameplay/flat.json");
    engine::GameObject* label = engine::GameObject::Find("UI Root/MusicLabel");
    ASSERT_NE(label, nullptr);
    label->SetActive(false);
    Music().playInGameMusic();
    // The hidden label costs only the name: the source still gets its calls while the text stays
    // empty.
    EXPECT_EQ(audio.On("Music").size(), 2u);
    EXPECT_EQ(label->GetComponent<engine::ui::Label>()->text, "");

    // Earlier calls are dropped first, so an empty list means that neither method reached the
    // source with music off.
    audio.backend.ClearCalls();
    Info()._enableMusic = false;
    Music().playInGameMusic();
    Music().playMenuMusic();
    EXPECT_TRUE(audio.On("Music").empty());
}

TEST(MusicSound, TheLotteryStopsAnyMusic) {
    NullAudio audio;
    LevelRun run("../gameplay/flat.json");
    engine::SceneManager::Register("Loto", [](engine::Scene& scene) { scene.CreateObject("Main Camera"); });
    run.StartRun();
    run.Frame();
    // Without this check, the silence expected after the load could simply mean that nothing had
    // been playing.
    ASSERT_TRUE(Music()._source->isPlaying());
    engine::SceneManager::LoadScene("Loto");
    run.Frames(2);
    EXPECT_FALSE(Music()._source->isPlaying());
    // Even a direct request for the menu music must stay silent while this scene is active.
    Music().playMenuMusic();
    run.Frame();
    EXPECT_FALSE(Music()._source->isPlaying());
}

// The two buttons, here inside a level: music off stops the track at once, on again starts the menu music;
// effects off silences the next effect. Each mark shows while its sound is off.
TEST(DisableEnableSound, TogglesAndTheirMarks) {
    NullAudio audio;
    LevelRun run("../gameplay/flat.json");
    run.StartRun();
    run.Frame();
    // Set before the switches exist, so the mark must follow from the stored setting and not from
    // a press.
    Info()._enableFXSounds = false;  // as saved by an earlier visit

    engine::Scene& scene = engine::Engine::Current().ActiveScene();
    engine::GameObject* buttons = scene.CreateObject("SoundButtons");
    auto* mark1 = scene.CreateObject("NoSound1", buttons)->AddComponent<engine::ui::Sprite>();
    auto* mark2 = scene.CreateObject("NoSound2", buttons)->AddComponent<engine::ui::Sprite>();
    // Halfway between hidden and shown, so both marks have to move to pass: the first up to 1, the
    // second down to 0.
    mark1->alpha = mark2->alpha = 0.5f;
    auto* toggles = buttons->AddComponent<DisableEnableSound>();
    // The marks are attached after the component is added but before the next frame, which is when
    // it first needs them.
    toggles->_noSound1 = mark1;
    toggles->_noSound2 = mark2;
    audio.backend.ClearCalls();
    run.Frames(10);  // 0.2 s: the marks settle in 0.15 s
    EXPECT_EQ(mark1->alpha, 1.0f);
    EXPECT_EQ(mark1->transform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(mark2->alpha, 0.0f);
    EXPECT_EQ(mark2->transform().LocalScale(), glm::vec3(0.0f));
    EXPECT_EQ(audio.On("Music"), std::vector<std::string>{"Play Musique/Menu"});  // music is on

    // The same method switches both ways: this press turns music off, the next turns it on. Sound
    // is checked without running a frame, since it must react at once, while the mark gets ten
    // frames to settle.
    toggles->EnableMusic();
    EXPECT_FALSE(Info()._enableMusic);
    EXPECT_FALSE(Music()._source->isPlaying());
    EXPECT_EQ(audio.On("Music").back(), "Stop");
    run.Frames(10);
    EXPECT_EQ(mark2->alpha, 1.0f);
    toggles->EnableMusic();
    EXPECT_TRUE(Info()._enableMusic);
    EXPECT_EQ(audio.On("Music").back(), "Play Musique/Menu");
    EXPECT_TRUE(Music()._source->isPlaying());
    run.Frames(10);
    EXPECT_EQ(mark2->alpha, 0.0f);

    audio.backend.ClearCalls();
    SoundManagerIngame& sound = *R::get->_soundManager;
    // Played with effects off, this must leave no trace; the same call after the switch gives
    // exactly one entry, so the silent one was dropped and not kept for later.
    sound.PlaySound(sound._landSkate);
    EXPECT_TRUE(audio.On("Sound").empty());
    toggles->EnableFXSounds();
    EXPECT_TRUE(Info()._enableFXSounds);
    sound.PlaySound(sound._landSkate);
    EXPECT_EQ(audio.On("Sound"), std::vector<std::string>{"PlayOneShot Sons/Skate/land"});
    run.Frames(10);
    EXPECT_EQ(mark1->alpha, 0.0f);
    EXPECT_EQ(mark1->transform().LocalScale(), glm::vec3(0.0f));
}

}  // namespace
