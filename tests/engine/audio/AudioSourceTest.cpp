/*
 * Runs AudioSource components inside a real Engine while a null back end records the calls they
 * make instead of playing anything. A test sets the source's fields, calls its methods and moves
 * time on by running frames, then checks two sides: what isPlaying() reports and which calls were
 * recorded, with their values. The fixture's setup must come first, because the source lives on an
 * object in the engine's active scene and the recorder is reached through a plain pointer into
 * engine::Audio.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

using engine::AudioCall;
using Op = engine::AudioCall::Op;

// Samples are interleaved stereo at 44100 frames a second, so 0.5 s gives 22050 frames and 44100
// values. Doubling after the cast keeps the count even, so the last frame has both channels.
std::shared_ptr<engine::AudioClip> Silence(const char* path, float seconds) {
    return std::make_shared<engine::AudioClip>(
        path, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 44100) * 2, 0));
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time is static state that outlives a test, so it is reset before each new engine starts
        // counting frames.
        engine::Time::Reset();
        engine_ = std::make_unique<engine::Engine>();
        audio_ = &engine::Audio::OpenNull();
        object_ = engine_->ActiveScene().CreateObject("Player");
        source_ = object_->AddComponent<engine::AudioSource>();
    }
    void TearDown() override {
        // The engine goes first, taking its scene and sources with it while the back end still
        // exists. After this, object_, source_ and audio_ must not be used.
        engine_.reset();
        engine::Audio::Close();
    }
    // Runs frames of 1/50 s for `seconds` of unscaled time.
    void Advance(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.24 s gives 12.5, cut to 12 frames. Without it,
        // a product just under a whole number would lose a frame.
        for (int i = 0, n = static_cast<int>(seconds * 50 + 0.5); i < n; ++i) engine_->Frame(0.02);
    }
    // Returns copies in the order of recording, so a result kept by a test does not change when
    // more calls arrive.
    std::vector<AudioCall> Calls(Op op) const {
        std::vector<AudioCall> out;
        for (const auto& c : audio_->Calls())
            if (c.op == op) out.push_back(c);
        return out;
    }

    std::unique_ptr<engine::Engine> engine_;
    engine::NullAudioBackend* audio_ = nullptr;
    engine::GameObject* object_ = nullptr;
    engine::AudioSource* source_ = nullptr;
    // The fixture owns the clips and the tests hand sources only raw pointers to them. TearDown
    // destroys the engine before these members go, so no source outlives its clip.
    std::shared_ptr<engine::AudioClip> loop_ = Silence("Sons/Test/grind_loop", 2.0f);
    std::shared_ptr<engine::AudioClip> shortClip_ = Silence("Sons/Test/push", 0.5f);
};

// The game starts loops as "play, then play again 44100 samples later": heard from one second on, and
// playing (so not restarted every frame) all through the wait.
TEST_F(AudioSourceTest, RestartWithADelayIsRecordedAndPlaysThroughTheWait) {
    source_->clip = loop_.get();
    source_->loop = true;
    source_->volume = 0.75f;
    source_->Play();
    source_->Play(44100);

    const auto plays = Calls(Op::Play);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].delaySamples, 0u);
    EXPECT_EQ(plays[1].delaySamples, 44100u);
    for (const auto& p : plays) {
        EXPECT_EQ(p.sourceName, "Player");
        EXPECT_EQ(p.clip, "Sons/Test/grind_loop");
        EXPECT_FLOAT_EQ(p.volume, 0.75f);
        EXPECT_TRUE(p.loop);
    }
    EXPECT_TRUE(source_->isPlaying());
    Advance(0.5);
    EXPECT_TRUE(source_->isPlaying());
    // By now 10.5 s have passed. After the 1 s delay a single pass of the 2 s clip would have
    // ended at 3 s, so only looping explains that it still plays.
    Advance(10.0);
    EXPECT_TRUE(source_->isPlaying()) << "a loop plays until stopped";
    source_->Stop();
    EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, AClipThatDoesNotLoopEndsAfterItsDelayAndLength) {
    source_->clip = shortClip_.get();
    source_->PlayDelayed(0.5f);  // heard from 0.5 s to 1.0 s
    EXPECT_EQ(Calls(Op::Play).at(0).delaySamples, 22050u);
    // 0.9 s lies before the end at 1.0 s; the next step reaches 1.1 s, just past it.
    Advance(0.9);
    EXPECT_TRUE(source_->isPlaying());
    Advance(0.2);
    EXPECT_FALSE(source_->isPlaying());

    // Pausing holds the position: the paused second is not played.
    source_->Play();
    Advance(0.2);
    source_->Pause();
    EXPECT_FALSE(source_->isPlaying());
    // If this second counted, the position would be 1.2 s and the 0.5 s clip would be over.
    // Instead 0.2 s are played before the pause, 0.44 s after the next step and 0.54 s after the
    // last.
    Advance(1.0);
    source_->UnPause();
    EXPECT_TRUE(source_->isPlaying());
    Advance(0.24);
    EXPECT_TRUE(source_->isPlaying());
    Advance(0.1);
    EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAtTheSourcesVolumeAndLeaveItAlone) {
    source_->clip = loop_.get();
    source_->loop = true;
    source_->volume = 0.5f;
    source_->PlayOneShot(shortClip_.get(), 0.8f);
    EXPECT_FALSE(source_->isPlaying()) << "one-shots are not the source's clip";
    EXPECT_EQ(source_->clip, loop_.get());
    source_->Play();
    source_->PlayOneShot(shortClip_.get());
    source_->PlayOneShot(nullptr);  // a missing clip plays nothing

    // The null clip leaves no record, hence two shots. The scale multiplies the source's volume:
    // 0.8 * 0.5 = 0.4 for the first, and 0.5 for the second, whose default scale changes nothing.
    const auto shots = Calls(Op::PlayOneShot);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].clip, "Sons/Test/push");
    EXPECT_FLOAT_EQ(shots[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(shots[1].volume, 0.5f);
    EXPECT_TRUE(source_->isPlaying());
}

// The pause menu writes volumes straight into the fields; what plays must follow within the frame.
TEST_F(AudioSourceTest, VolumeAndLoopChangesReachWhatIsPlaying) {
    source_->clip = loop_.get();
    source_->Play();
    audio_->ClearCalls();
    source_->volume = 0.0f;
    // One frame for each change, because the source passes on its fields during a frame; two
    // changes within one frame could not be told apart in the record.
    Advance(0.02);
    source_->volume = 0.25f;
    source_->loop = true;
    Advance(0.02);
    source_->volume = 7.0f;  // out of range: clamped
    Advance(0.02);
    const auto volumes = Calls(Op::SetVolume);
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_FLOAT_EQ(volumes[0].volume, 0.0f);
    EXPECT_FLOAT_EQ(volumes[1].volume, 0.25f);
    EXPECT_FLOAT_EQ(volumes[2].volume, 1.0f);
    ASSERT_EQ(Calls(Op::SetLoop).size(), 1u);
    EXPECT_TRUE(Calls(Op::SetLoop)[0].loop);
    Advance(0.1);
    EXPECT_EQ(Calls(Op::SetVolume).size(), 3u) << "nothing is sent while nothing changes";
}

TEST_F(AudioSourceTest, DisabledSourcesStopAndRefuseToPlay) {
    engine::Log::SetCapture(true);
    // The captured log is shared by the whole process, so older text is dropped first, or the
    // search below could match a message from elsewhere.
    engine::Log::ClearCapture();
    source_->clip = loop_.get();
    source_->loop = true;
    source_->Play();
    object_->SetActive(false);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(Calls(Op::Stop).size(), 1u);
    source_->Play();
    EXPECT_EQ(Calls(Op::Play).size(), 1u);
    EXPECT_NE(engine::Log::Captured().find("disabled audio source of \"Player\""), std::string::npos);

    object_->SetActive(true);
    // The second way to be disabled: the object is active again but the component itself is off,
    // and one-shots are refused too.
    source_->SetEnabled(false);
    source_->PlayOneShot(shortClip_.get());
    EXPECT_TRUE(Calls(Op::PlayOneShot).empty());
    engine::Log::SetCapture(false);
}

TEST_F(AudioSourceTest, CopiesKeepTheSettingsButNotThePlaying) {
    source_->clip = loop_.get();
    source_->loop = true;
    source_->volume = 0.3f;
    source_->Play();
    engine::GameObject* copy = engine::Instantiate(*object_);
    auto* other = copy->GetComponent<engine::AudioSource>();
    ASSERT_NE(other, nullptr);
    // The copy needs an id of its own, so that the two sources can be told apart although their
    // settings match.
    EXPECT_NE(other->Id(), source_->Id());
    EXPECT_EQ(other->clip, loop_.get());
    EXPECT_TRUE(other->loop);
    EXPECT_FLOAT_EQ(other->volume, 0.3f);
    EXPECT_FALSE(other->isPlaying());
    EXPECT_TRUE(source_->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabled) {
    engine::GameObject* effect = engine_->ActiveScene().CreateObject("CupcakeFX");
    // The object is made inactive before the component is added, so the clip and playOnAwake are
    // in place by the time activation starts the sound.
    effect->SetActive(false);
    auto* sound = effect->AddComponent<engine::AudioSource>();
    sound->clip = shortClip_.get();
    sound->playOnAwake = true;
    EXPECT_TRUE(audio_->CallsFor("CupcakeFX").empty());
    effect->SetActive(true);
    ASSERT_EQ(audio_->CallsFor("CupcakeFX").size(), 1u);
    EXPECT_EQ(audio_->CallsFor("CupcakeFX")[0].op, Op::Play);
    EXPECT_TRUE(sound->isPlaying());
}

}  // namespace
