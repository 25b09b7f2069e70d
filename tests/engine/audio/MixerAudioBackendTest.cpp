/*
 * Opens the real mixer back end on SDL's disk driver, which writes the mixed output to a raw file
 * instead of a sound card, and then measures that file. Most tests start clips, pump Update()
 * until a condition holds, destroy the back end at the end of an inner block, and only then look
 * for audible frames, their timing or their energy. Clips are either tones computed here or
 * recipes loaded through AudioClips, whose folder is shared state and is set back afterwards. The
 * last test asks for a driver that does not exist and checks the fallback.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/MixerAudioBackend.h"

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        // The old value is copied into a string before setenv, which may overwrite or move what
        // getenv pointed to. A variable that was not set is kept as nullopt, so that it can be
        // told from one set to empty text.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // Undone newest first, because one name can be set twice: the fallback test replaces
        // "disk" with "no-such-driver", so "disk" comes back first and the value from before the
        // test last.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Builds a sine with the same value in both channels. The amplitude is a share of full scale, so
// 0.6 peaks near 19660, and 0.5 s gives 22050 frames.
std::shared_ptr<engine::AudioClip> Tone(const char* path, float seconds, float hz, float amplitude) {
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(seconds * 44100) * 2);
    for (std::size_t i = 0; i < pcm.size() / 2; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = static_cast<std::int16_t>(std::lround(
            amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / 44100.0)));
    return std::make_shared<engine::AudioClip>(path, std::move(pcm));
}

// Sums the squares of the samples, scaled so that full scale is 1. The bounds are sample indexes,
// not frames, and `to` is exclusive and cut to the size of the data.
double Energy(const std::vector<std::int16_t>& pcm, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    double e = 0.0;
    for (std::size_t i = from; i < std::min(to, pcm.size()); ++i)
        e += (pcm[i] / 32768.0) * (pcm[i] / 32768.0);
    return e;
}

struct Span {
    // Both ends are inclusive, so a span covers last - first + 1 frames.
    std::size_t first = 0, last = 0;  // frames
    bool found = false;
};

// The frames from the first to the last sample louder than `floor`.
Span Audible(const std::vector<std::int16_t>& pcm, int floor = 64) {
    Span s;
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        if (std::abs(pcm[i]) <= floor) continue;
        // Dividing by 2 turns an index into interleaved stereo samples into a frame number.
        // `found` is still false only at the first loud sample, so `first` is set once while
        // `last` keeps moving.
        if (!s.found) s.first = i / 2;
        s.last = i / 2;
        s.found = true;
    }
    return s;
}

std::vector<std::int16_t> ReadRaw(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Halving the byte count drops an odd trailing byte, so the copy never reads past the data. A
    // file that cannot be opened gives an empty result, which Audible reports as not found.
    std::vector<std::int16_t> pcm(bytes.size() / 2);
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    return pcm;
}

class MixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time from writing to
        // one file.
        file_ = std::filesystem::temp_directory_path() /
                ("cupcake-audio-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw");
        std::filesystem::remove(file_);
        // SDL reads these variables when audio is opened, so they must be set before a test calls
        // MixerAudioBackend::Open.
        env_.Set("SDL_AUDIODRIVER", "disk");
        env_.Set("SDL_DISKAUDIOFILE", file_.string());
    }
    // Removing a file that was never written is not an error, which matters for the test that ends
    // up on the dummy driver.
    void TearDown() override { std::filesystem::remove(file_); }

    // Runs the back end's frame work until `done` or a time limit.
    template <class F>
    void PumpUntil(engine::MixerAudioBackend& backend, F done, double limitSeconds = 5.0) {
        const Uint64 start = SDL_GetTicks64();
        // Reaching the limit ends the loop without a failure, so a caller that depends on the
        // condition has to check it again afterwards.
        while (!done() && SDL_GetTicks64() - start < limitSeconds * 1000) {
            backend.Update();
            SDL_Delay(2);
        }
    }

    // Destroyed with the fixture, after TearDown, so the old environment returns once the test's
    // back end is gone.
    ScopedEnv env_;
    std::filesystem::path file_;
};

// What reaches the device: one clip, at the source's volume, whole and once.
TEST_F(MixerAudioBackendTest, AClipReachesTheDiskDriverWholeAtItsVolume) {
    auto tone = Tone("Test/tone", 0.5f, 440.0f, 0.6f);
    {
        std::string error;
        auto backend = engine::MixerAudioBackend::Open(&error);
        ASSERT_NE(backend, nullptr) << error;
        EXPECT_EQ(backend->Driver(), "disk");
        const engine::AudioSourceRef source{1, "Test"};
        backend->Play(source, *tone, 0.5f, false, 0);
        EXPECT_TRUE(backend->IsPlaying(source));
        PumpUntil(*backend, [&] { return !backend->IsPlaying(source); });
        EXPECT_FALSE(backend->IsPlaying(source)) << "the clip should have ended";
        // A little silence after the clip, so the file holds its end.
        const auto end = backend->MixedFrames() + 4410;
        PumpUntil(*backend, [&] { return backend->MixedFrames() > end; });
    }
    const auto written = ReadRaw(file_);
    const Span heard = Audible(written);
    ASSERT_TRUE(heard.found) << "nothing audible reached " << file_;
    const double seconds = static_cast<double>(heard.last - heard.first + 1) / 44100.0;
    // 0.002 s is about 88 frames, which leaves room for the quiet samples at the edges of the sine
    // that stay under the floor.
    EXPECT_NEAR(seconds, 0.5, 0.002);
    // Volume 0.5 is a quarter of the energy (SDL_mixer's volume steps are 1/128).
    const double expected = Energy(tone->Pcm()) * std::pow(64.0 / 128.0, 2.0);
    EXPECT_NEAR(Energy(written, heard.first * 2, (heard.last + 1) * 2) / expected, 1.0, 0.01);
}

// A main clip delayed by 22050 samples starts half a second after a one-shot asked for at the same time.
TEST_F(MixerAudioBackendTest, ADelayedStartIsHeardHalfASecondLater) {
    auto first = Tone("Test/first", 0.1f, 880.0f, 0.5f);
    auto second = Tone("Test/second", 0.1f, 220.0f, 0.5f);
    {
        std::string error;
        auto backend = engine::MixerAudioBackend::Open(&error);
        ASSERT_NE(backend, nullptr) << error;
        const engine::AudioSourceRef source{7, "Music"};
        // The delayed clip is asked for first and the one-shot second, on the same source. The
        // one-shot must neither cancel the wait nor be held back by it.
        backend->Play(source, *second, 1.0f, false, 22050);
        backend->PlayOneShot(source, *first, 1.0f);
        // A source counts as playing during its delay, so this lasts until the delayed clip has
        // ended, not just the one-shot.
        PumpUntil(*backend, [&] { return !backend->IsPlaying(source); });
        const auto end = backend->MixedFrames() + 4410;
        PumpUntil(*backend, [&] { return backend->MixedFrames() > end; });
    }
    const auto written = ReadRaw(file_);
    const Span heard = Audible(written);
    ASSERT_TRUE(heard.found);
    // The one-shot spans 0.1 s from the first audible frame; the delayed clip begins 0.5 s after it,
    // give or take a frame of the pump and a mixer buffer (1024 frames).
    std::size_t secondStart = 0;
    // The search starts 4410 frames (the one-shot's 0.1 s) plus a 441-frame margin after the first
    // sound, so the one-shot's tail is not taken for the second clip. Since it never starts at
    // frame 0, a secondStart of 0 can mean "not found".
    for (std::size_t f = heard.first + 4410 + 441; f <= heard.last && !secondStart; ++f)
        if (std::abs(written[2 * f]) > 64) secondStart = f;
    ASSERT_GT(secondStart, 0u) << "the delayed clip was not heard";
    EXPECT_NEAR(static_cast<double>(secondStart - heard.first) / 44100.0, 0.5, 0.06);
}

// Music is made in the background: asked to play at once, it is playing (waiting) and is heard once made.
TEST_F(MixerAudioBackendTest, MusicStillInTheMakingIsHeardOnceMade) {
    engine::AudioClips::SetFolder(std::filesystem::path(CUPCAKE_TEST_DATA) / "recipes");
    {
        std::string error;
        auto backend = engine::MixerAudioBackend::Open(&error);
        ASSERT_NE(backend, nullptr) << error;
        const engine::AudioClip* song = engine::AudioClips::Load("Test/song");
        ASSERT_NE(song, nullptr);
        const engine::AudioSourceRef source{9, "Music"};
        backend->Play(source, *song, 1.0f, true, 0);
        EXPECT_TRUE(backend->IsPlaying(source));
        PumpUntil(*backend, [&] { return song->ready(); });
        // Another 22050 frames, half a second of mixing, give the finished song time to reach the
        // file. It loops, so it must still be playing afterwards.
        const auto end = backend->MixedFrames() + 22050;
        PumpUntil(*backend, [&] { return backend->MixedFrames() > end; });
        EXPECT_TRUE(backend->IsPlaying(source));
        backend->Stop(source);
    }
    engine::AudioClips::SetFolder({});
    EXPECT_TRUE(Audible(ReadRaw(file_)).found);
}

// A clip the library lets go of while it plays is heard to its end, then its samples are freed; one it still
// holds stays.
TEST_F(MixerAudioBackendTest, AReleasedClipPlaysOnThenItsSamplesAreFreed) {
    engine::AudioClips::SetFolder(std::filesystem::path(CUPCAKE_TEST_DATA) / "recipes");
    {
        std::string error;
        auto backend = engine::MixerAudioBackend::Open(&error);
        ASSERT_NE(backend, nullptr) << error;
        const engine::AudioClip* beep = engine::AudioClips::Load("Test/beep");
        const engine::AudioClip* kept = engine::AudioClips::Load("Test/tail_over_end");
        ASSERT_NE(beep, nullptr);
        ASSERT_NE(kept, nullptr);
        // Weak pointers watch the clips without keeping them alive, so expiry shows that the last
        // owner has let go.
        const std::weak_ptr<const engine::AudioClip> released = beep->shared_from_this();
        const std::weak_ptr<const engine::AudioClip> held = kept->shared_from_this();
        const engine::AudioSourceRef source{3, "Effects"};
        backend->PlayOneShot(source, *beep, 1.0f);
        backend->PlayOneShot(source, *kept, 1.0f);
        engine::AudioClips::Release("Test/beep");
        // An update right after the release must not free the samples, because the mixer is still
        // reading them.
        backend->Update();
        EXPECT_FALSE(released.expired()) << "still playing";
        PumpUntil(*backend, [&] { return released.expired(); });
        EXPECT_TRUE(released.expired()) << "freed once it ended";
        EXPECT_FALSE(held.expired());
        // `beep` points to a freed clip from here on, so the library is asked again and the new
        // pointer is used.
        const engine::AudioClip* again = engine::AudioClips::Load("Test/beep");
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(engine::AudioClips::Holds(again));
        backend->PlayOneShot(source, *again, 1.0f);
        backend->Update();
    }
    engine::AudioClips::SetFolder({});
}

TEST_F(MixerAudioBackendTest, WithoutAWorkingDriverItFallsBackToTheDummyOne) {
    // Overrides the "disk" value from SetUp and has to come before Open, which picks the driver.
    env_.Set("SDL_AUDIODRIVER", "no-such-driver");
    std::string error;
    auto backend = engine::MixerAudioBackend::Open(&error);
    ASSERT_NE(backend, nullptr) << error;
    EXPECT_EQ(backend->Driver(), "dummy");
    auto tone = Tone("Test/tone", 0.05f, 440.0f, 0.5f);
    const engine::AudioSourceRef source{3, "Test"};
    // Looping keeps the 0.05 s tone from running out between the checks, so each change of
    // IsPlaying comes from Pause, UnPause or Stop.
    backend->Play(source, *tone, 1.0f, true, 0);
    EXPECT_TRUE(backend->IsPlaying(source));
    backend->Pause(source);
    EXPECT_FALSE(backend->IsPlaying(source));
    backend->UnPause(source);
    EXPECT_TRUE(backend->IsPlaying(source));
    backend->Stop(source);
    EXPECT_FALSE(backend->IsPlaying(source));
}

}  // namespace
