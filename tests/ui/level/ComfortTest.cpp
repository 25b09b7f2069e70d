// The comfort and access settings in play: reduced motion, the landing helper and its bests, the volumes.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "EndScreenRun.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Random.h"
#include "frontend/LeaderBoard.h"
#include "progress/ComfortSettings.h"

namespace {

// The pointer is followed without a check, so this is called only while an EndScreenRun is alive.
Player& Skater() { return *R::get->player; }

std::filesystem::path SettingsFile() { return EndScreenRun::Folder() / "settings.json"; }

// The settings in force are shared by the whole process, so each case must leave the defaults
// behind or the next one would start with its motion, helper or volumes.
class Comfort : public ::testing::Test {
protected:
    // Only the file is written here; the settings take hold in a run built afterwards. A failed
    // assertion leaves this helper but not the test that called it.
    void Use(const ComfortSettings& s) {
        std::filesystem::create_directories(EndScreenRun::Folder());
        ASSERT_TRUE(s.Write(SettingsFile()));
    }
    // This also runs after a failed case. Removing a file that was never written is no error, so
    // cases that skip Use pass through it as well.
    void TearDown() override {
        std::filesystem::remove(SettingsFile());
        std::filesystem::remove(EndScreenRun::Folder() / "assisted.json");
        ComfortSettings::Current() = ComfortSettings{};
        ComfortSettings{}.Apply();
    }
};

// Frame by frame: where the interface's camera is, and where the level's camera is from the skater.
struct MotionTrace {
    // Both lists grow by one in each sample. The level's camera is kept as an offset from the
    // skater, so following him does not count as motion.
    std::vector<glm::vec3> ui, level;
    // Each position is compared with the first one, not with the one before, so a slow drift adds
    // up and is caught. The tolerance of 1e-5 leaves room for rounding, and an empty list counts
    // as still.
    bool Still() const {
        for (const auto* lane : {&ui, &level})
            for (const glm::vec3& p : *lane)
                if (glm::length(p - lane->front()) > 1e-5f) return false;
        return true;
    }
};

// A new run is built on each call, so it takes the settings file as it is at that moment. All
// three objectives are met, which gives a win three stars to reveal.
MotionTrace Trace(bool crash) {
    EndScreenRun run({});
    run.SetRun(12, 2500, 30.0f);
    run.Meet({0, 1, 2});
    engine::GameObject* uiCamera = run.Find("UI Root/Camera");
    engine::GameObject* camera = run.Find("Main Camera");
    engine::GameObject* skater = run.Find("Player");
    MotionTrace trace;
    auto sample = [&] {
        trace.ui.push_back(uiCamera->transform().Position());
        trace.level.push_back(camera->transform().Position() - skater->transform().Position());
    };
    // This sample comes before the run ends and is the reference for the 200 that follow.
    sample();
    crash ? run.Crash() : run.Win();
    for (int i = 0; i < 200; ++i) {  // 4 s: all three star reveals and their shakes
        run.Frame();
        sample();
    }
    return trace;
}

}  // namespace

TEST_F(Comfort, ReducedMotionKeepsCamerasStillThroughACrashAndTheStarReveals) {
    // The trace sees the reveals' shakes when motion is not reduced.
    EXPECT_FALSE(Trace(false).Still());

    // The trace above had to come before Use, while no settings file asked for reduced motion.
    ComfortSettings reduced;
    reduced.reducedMotion = true;
    Use(reduced);
    EXPECT_TRUE(Trace(false).Still());
    EXPECT_TRUE(Trace(true).Still());
}

TEST_F(Comfort, ReducedMotionShakesNothingCalmsOvershootsAndSlowsBlinks) {
    engine::Engine engine;
    engine::GameObject* go = engine.ActiveScene().CreateObject("Shaken");
    go->transform().SetLocalPosition({1, 2, 3});
    // The same seed is set again before the second shake. If both shakes draw equally often, the
    // next number after each is the same.
    engine::Random::InitState(7);
    engine::Tweens::SetReducedMotion(true);
    engine::Tweens::ShakePosition(go->transform(), 0.5f, glm::vec3(3.0f), 25, 90.0f, true);
    // Ten frames of 0.02 s make 0.2 s, well inside the 0.5 s shake, so the object is checked while
    // the shake is under way.
    for (int i = 0; i < 10; ++i) {
        engine.Frame(0.02);
        EXPECT_EQ(go->transform().LocalPosition(), glm::vec3(1, 2, 3));
    }
    // The shake still drew its directions: what comes after does not shift.
    const float afterReduced = engine::Random::Range(0.0f, 1.0f);
    engine::Tweens::SetReducedMotion(false);
    engine::Random::InitState(7);
    engine::Tweens::ShakePosition(go->transform(), 0.5f, glm::vec3(3.0f), 25, 90.0f, true);
    engine.Frame(0.02);
    EXPECT_EQ(engine::Random::Range(0.0f, 1.0f), afterReduced);

    engine::Tweens::SetReducedMotion(true);
    // The usual OutBack curve passes its goal, reaching about 1.09 at t = 0.5, so matching OutSine
    // shows that the overshoot is gone.
    for (float t : {0.2f, 0.5f, 0.8f}) {
        EXPECT_EQ(engine::Evaluate(engine::Ease::OutBack, t), engine::Evaluate(engine::Ease::OutSine, t));
        EXPECT_LE(engine::Evaluate(engine::Ease::OutElastic, t), 1.0f);
    }
    // A 0.12 s blink leg lasts the calm leg instead.
    float alpha = 1.0f;
    engine::Tweens::Value(1.0f, 0.0f, 0.12f, [&](float a) { alpha = a; }).SetEase(engine::Ease::Linear).SetPingPong(-1);
    for (int i = 0; i < 6; ++i) engine.Frame(0.02);  // 0.12 s
    // At its own speed the leg would have reached 0 by now. The linear ease makes the expected
    // value a plain fraction of the calm leg.
    EXPECT_NEAR(alpha, 1.0f - 0.12f / engine::Tweens::kCalmLegSeconds, 1e-3f);
    engine::Tweens::SetReducedMotion(false);
}

TEST_F(Comfort, TheLandingHelperWidensBothWindowsAndKeepsItsBestsApart) {
    {
        // The block ends this run before the helped one is built, and shows the plain windows that
        // the factor is applied to.
        EndScreenRun run({});
        run.Frame();
        EXPECT_FLOAT_EQ(Skater().delayBeforePlaquage, 0.22f);
        EXPECT_FLOAT_EQ(Skater().delayAfterPlaquage, 0.15f);
    }
    ComfortSettings helped;
    helped.landingAssist = true;
    Use(helped);
    EndScreenRun run({.prepare = [](SaveManager& save) {
        save._personalHighScoreOftheLevel[5] = 100;
        save._personalTimeOftheLevel[5] = 41;
    }});
    run.Frame();
    EXPECT_FLOAT_EQ(Skater().delayBeforePlaquage, 0.22f * ComfortSettings::kAssistFactor);
    EXPECT_FLOAT_EQ(Skater().delayAfterPlaquage, 0.15f * ComfortSettings::kAssistFactor);
    // The score of 900 beats the saved 100, so a helped run that leaked into the normal bests
    // would show in the save.
    run.SetRun(3, 900, 30.0f);
    run.Meet({0});
    run.Win();
    run.Seconds(1.0f);
    // The save keeps the unassisted best and time; the helped run is kept apart.
    EXPECT_EQ(run.SavedFile().personalHighScoreOftheLevel[5], 100);
    EXPECT_EQ(run.SavedFile().personalTimeOftheLevel[5], 41);
    const AssistedBests bests = AssistedBests::Read();
    ASSERT_EQ(bests.levels.count("M1N5"), 1u);
    EXPECT_EQ(bests.levels.at("M1N5").score, 900);
    EXPECT_EQ(bests.levels.at("M1N5").seconds, 30);
    // A lower helped run leaves it; the leader board shows both, the helped one marked apart.
    EXPECT_FALSE(AssistedBests::Note("M1N5", 800, 20));
    // The bests were read before the refused note, so the board is built from the 900 held here.
    // The refused run was faster, at 20 s against 30, but its score was lower.
    const auto worlds = LeaderBoard::Bests(run.save(), &bests);
    ASSERT_EQ(worlds[0].rows.size(), 1u);
    EXPECT_EQ(worlds[0].rows[0].score, 100);
    EXPECT_EQ(worlds[0].rows[0].assistedScore, 900);
}

TEST_F(Comfort, MusicAndEffectsPlayUnderTheirOwnVolumes) {
    engine::Engine engine;
    engine::NullAudioBackend& audio = engine::Audio::OpenNull();
    ComfortSettings s;
    s.musicVolume = 3;
    s.effectsVolume = 8;
    s.Apply();
    engine::GameObject* go = engine.ActiveScene().CreateObject("Sounds");
    auto* music = go->AddComponent<engine::AudioSource>();
    music->channel = engine::AudioSource::Channel::Music;
    auto* effects = go->AddComponent<engine::AudioSource>();
    // The sources are given a raw pointer, so this shared pointer has to keep the clip alive while
    // they play.
    const auto silence =
        std::make_shared<engine::AudioClip>("Test/Silence", std::vector<std::int16_t>(44100 * 2, 0));
    const engine::AudioClip* clip = silence.get();
    music->clip = clip;
    music->volume = 0.5f;
    music->Play();
    effects->PlayOneShot(clip, 0.5f);
    // Calls are recorded in the order of playing, music first: 0.5 at step 3 of 10 gives 0.15, and
    // 0.5 at step 8 gives 0.4. The effects source keeps its default channel.
    ASSERT_EQ(audio.Calls().size(), 2u);
    EXPECT_FLOAT_EQ(audio.Calls()[0].volume, 0.5f * 0.3f);
    EXPECT_FLOAT_EQ(audio.Calls()[1].volume, 0.5f * 0.8f);
    // A change reaches what is playing within the frame.
    s.musicVolume = 10;
    s.Apply();
    engine.Frame(0.02);
    ASSERT_EQ(audio.Calls().back().op, engine::AudioCall::Op::SetVolume);
    EXPECT_FLOAT_EQ(audio.Calls().back().volume, 0.5f);
    go->SetActive(false);
    engine::Audio::Close();
}

