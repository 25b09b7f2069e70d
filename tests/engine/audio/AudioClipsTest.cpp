/*
 * Checks the synthesised clips by measuring their samples: loudness, length, loop joins, musical
 * likeness and, above all, that a clip comes out the same by whatever route it is made. The
 * repeatability cases copy a clip's samples from a plain Load, call Forget or Release, then make
 * it again and compare. AudioClips keeps its folder, its silent mode and its counters as static
 * state, so the fixtures set the folder beforehand and clear it afterwards. Some cases use the
 * game's recipes, others a small folder of test recipes with known lengths and faults.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <map>
#include <numbers>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(CUPCAKE_TEST_DATA) / "recipes";

// A search backwards from position 0 can only match at the very start, so this is a prefix test.
bool IsMusic(const std::string& path) {
    return path.rfind("Musique/", 0) == 0;
}

// The initial values describe a clip without samples: no peak, the lowest loudness Measure can
// give, and a negative time for never heard.
struct Level {
    double peak = 0.0;  // of full scale
    double rmsDb = -200.0;
    double firstAudible = -1.0;  // s, above -40 dBFS
};

Level Measure(const engine::AudioClip& clip) {
    Level level;
    double energy = 0.0;
    const auto& pcm = clip.Pcm();
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        // Scales a 16-bit sample to the range from -1 to just under 1.
        const double x = pcm[i] / 32768.0;
        level.peak = std::max(level.peak, std::abs(x));
        energy += x * x;
        // 0.01 of full scale is -40 dB. The samples alternate left and right, so i / 2 is the
        // frame: sample 2647 belongs to frame 1323, which is 0.03 s.
        if (level.firstAudible < 0 && std::abs(x) > 0.01)
            level.firstAudible = static_cast<double>(i / 2) / 44100.0;
    }
    // The tiny addend keeps the logarithm finite for pure silence, which comes out as -200 dB.
    if (!pcm.empty()) level.rmsDb = 10.0 * std::log10(energy / static_cast<double>(pcm.size()) + 1e-20);
    return level;
}

// The music's fingerprint: how its energy falls on the twelve pitch classes, and on octave bands.
std::vector<double> Fingerprint(const engine::AudioClip& clip) {
    // The transform below needs a power of two. At 44100 Hz a window lasts about 0.19 s and its
    // bins lie about 5.4 Hz apart.
    constexpr std::size_t kSize = 8192;
    const auto& pcm = clip.Pcm();
    std::vector<double> chroma(12, 0.0), bands(8, 0.0);
    std::vector<std::complex<double>> frame(kSize);
    // Only whole windows are used; what is left at the end of the clip is dropped.
    for (std::size_t start = 0; start + kSize <= pcm.size() / 2; start += kSize) {
        for (std::size_t i = 0; i < kSize; ++i) {
            // Fades the window to nothing at its edges, since a hard cut would smear a note's
            // energy over many bins.
            const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kSize);
            // Averages left and right: 65536 is twice the full scale of 32768.
            frame[i] = hann * (pcm[2 * (start + i)] + pcm[2 * (start + i) + 1]) / 65536.0;
        }
        // In-place radix-2 FFT.
        for (std::size_t i = 1, j = 0; i < kSize; ++i) {
            // Moves j to the next number in bit-reversed order by carrying from the top bit
            // downwards: for i = 1, 2, 3 it is 4096, 2048, 6144.
            std::size_t bit = kSize >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            // Without i < j each pair would be swapped twice and end where it began.
            if (i < j) std::swap(frame[i], frame[j]);
        }
        // Each of the 13 passes joins pairs of half-length transforms into one of length len, from
        // 2 up to 8192.
        for (std::size_t len = 2; len <= kSize; len <<= 1) {
            const auto w = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
            for (std::size_t i = 0; i < kSize; i += len) {
                std::complex<double> wn = 1.0;
                for (std::size_t k = 0; k < len / 2; ++k, wn *= w) {
                    // Both values are read before either is overwritten, as the results go back
                    // into the same two places.
                    const auto u = frame[i + k], v = frame[i + k + len / 2] * wn;
                    frame[i + k] = u + v;
                    frame[i + k + len / 2] = u - v;
                }
            }
        }
        // Bin 0 is only the constant offset, and the upper half mirrors the lower one because the
        // input is real.
        for (std::size_t bin = 1; bin < kSize / 2; ++bin) {
            const double hz = static_cast<double>(bin) * 44100.0 / kSize, power = std::norm(frame[bin]);
            if (hz >= 60.0 && hz <= 2000.0) {
                // Numbers the nearest semitone with 69 for 440 Hz and drops the octave: 440 Hz
                // gives 69 and 880 Hz gives 81, both class 9.
                const int pc = static_cast<int>(std::lround(12.0 * std::log2(hz / 440.0) + 69.0)) % 12;
                chroma[static_cast<std::size_t>(pc)] += power;
            }
            // Octaves counted from 62.5 Hz, so 1000 Hz falls in band 4. Lower sounds are clamped
            // into band 0 and those from 16000 Hz up into band 7.
            const int band = std::clamp(static_cast<int>(std::floor(std::log2(hz / 62.5))), 0, 7);
            bands[static_cast<std::size_t>(band)] += power;
        }
    }
    // Dividing by the sum leaves the shape and removes loudness and length, so that clips can be
    // compared. The sum must be above zero, which takes at least one full window with sound in it.
    auto normalised = [](std::vector<double> v) {
        double sum = 0.0;
        for (double x : v) sum += x;
        for (double& x : v) x /= sum;
        return v;
    };
    // Twelve pitch shares followed by eight band shares. Each group adds up to 1, so neither
    // outweighs the other by its raw power.
    std::vector<double> print = normalised(chroma);
    for (double b : normalised(bands)) print.push_back(b);
    return print;
}

double Distance(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(d);
}

// Clip paths written in content/audio/README.md; "`a_1` ... `a_5`" stands for a_1 to a_5.
std::set<std::string> ReadmePaths() {
    std::ifstream in(engine::ContentPath() / "audio" / "README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    std::set<std::string> paths;
    const std::regex path(R"(`((?:Musique|Sons)/[^`]+)`)");
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), path); it != std::sregex_iterator();
         ++it)
        paths.insert((*it)[1]);
    // The back-reference demands the same stem on both sides, and the lazy match leaves all the
    // digits of the first number to the second group. The ends of a range were already found by
    // the first pattern; the set takes them only once.
    const std::regex range(R"(`((?:Musique|Sons)/[^`]*?)(\d+)` \.\.\. `\1(\d+)`)");
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), range); it != std::sregex_iterator();
         ++it)
        for (int n = std::stoi((*it)[2]); n <= std::stoi((*it)[3]); ++n)
            paths.insert((*it)[1].str() + std::to_string(n));
    return paths;
}

class AudioClipsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::AudioClips::SetFolder(engine::ContentPath() / "audio"); }
    // Runs even when an ASSERT has cut a case short, so neither silent clips nor a capturing log
    // reach the next case.
    void TearDown() override {
        engine::AudioClips::SetSilent(false);
        engine::AudioClips::SetFolder({});
        engine::Log::SetCapture(false);
    }
};

// The game's own clips, made once for the suite's cases, each of which listens to all the music (seconds of
// synthesis): a clip once made is the same clip whoever loads it.
class GameClipsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { engine::AudioClips::SetFolder(engine::ContentPath() / "audio"); }
    static void TearDownTestSuite() { engine::AudioClips::SetFolder({}); }
};

TEST_F(GameClipsTest, TheGamesMusicExistsAndLoopsForTwentyToFortySeconds) {
    std::vector<std::string> music = {"Musique/Menu", "Musique/Loto"};
    for (int n = 1; n <= 8; ++n) music.push_back("Musique/music_0" + std::to_string(n));
    for (const auto& path : music) {
        const engine::AudioClip* clip = engine::AudioClips::Load(path);
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_TRUE(clip->loopable()) << path;
        EXPECT_GE(clip->length(), 20.0f) << path;
        EXPECT_LE(clip->length(), 40.0f) << path;
    }
    EXPECT_EQ(engine::AudioClips::Load("Musique/Menu")->name(), "Menu") << "the level map compares the name";
    EXPECT_EQ(engine::AudioClips::Load("Musique/music_03")->name(), "music_03");
}

TEST_F(AudioClipsTest, TheReadmeListsExactlyTheClipsTheRecipesMake) {
    const auto listed = ReadmePaths();
    const auto paths = engine::AudioClips::Paths();
    const std::set<std::string> made(paths.begin(), paths.end());
    // Two one-way checks instead of one comparison of the sets, so that a failure names the path
    // and the side it is missing from.
    for (const auto& p : listed) EXPECT_TRUE(made.count(p)) << p << " is listed but has no recipe";
    for (const auto& p : made) EXPECT_TRUE(listed.count(p)) << p << " has a recipe but is not listed";
    // Two empty sets would agree with each other; this floor rules that out.
    EXPECT_GE(made.size(), 50u);
}

TEST_F(GameClipsTest, EveryClipIsAudibleDoesNotClipAndEffectsStartAtOnce) {
    engine::AudioClips::Preload();
    int effects = 0;
    for (const auto& path : engine::AudioClips::Paths()) {
        // Adds 1 for each effect outside the lottery's folder, for the comparison with the
        // preloader's count at the end.
        effects += !IsMusic(path) && path.rfind("Sons/Loto/", 0) != 0;  // the lottery makes its own
        SCOPED_TRACE(path);
        const engine::AudioClip* clip = engine::AudioClips::Load(path);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->path(), path);
        EXPECT_EQ(path.substr(path.find_last_of('/') + 1), clip->name());
        const Level level = Measure(*clip);
        EXPECT_LT(level.peak, 0.99) << "clipping";
        EXPECT_GT(level.peak, 0.2);
        EXPECT_GT(level.rmsDb, -32.0);
        if (!IsMusic(path)) {
            // Needed beside the upper limit: a clip that is never audible has -1 here and would
            // pass the next check.
            EXPECT_GE(level.firstAudible, 0.0);
            EXPECT_LT(level.firstAudible, 0.03) << "an effect is heard the moment it is played";
            EXPECT_LT(clip->length(), 6.0f);
        }
    }
    EXPECT_EQ(engine::AudioClips::PreloadedCount(), effects) << "every effect but the lottery's was preloaded";
}

// A Load racing the preloaders (the last effects of the list, which they reach last, are made by the Load
// itself) gives the very samples a Load without preloading makes.
TEST_F(AudioClipsTest, EffectsAskedForWhilePreloadingAreTheSameSamples) {
    std::vector<std::string> effects;
    for (const auto& path : engine::AudioClips::Paths())
        if (!IsMusic(path)) effects.push_back(path);
    ASSERT_GE(effects.size(), 4u);
    const std::vector<std::string> asked(effects.end() - 4, effects.end());
    std::map<std::string, std::vector<std::int16_t>> alone;
    // The samples are copied out, so the comparison does not depend on these first clips outliving
    // Forget.
    for (const auto& path : asked) alone[path] = engine::AudioClips::Load(path)->Pcm();
    engine::AudioClips::Forget();
    engine::AudioClips::Preload();
    for (const auto& path : asked) {
        const engine::AudioClip* clip = engine::AudioClips::Load(path);
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_EQ(clip->Pcm(), alone[path]) << path;
    }
    // Expects the four effects asked for, not the whole list the preloaders work through.
    EXPECT_EQ(engine::AudioClips::PreloadedCount(), 4);
}

// The lottery's effects, made side by side when it opens, are the samples a Load of each alone makes, and a
// released clip comes back the same.
TEST_F(AudioClipsTest, EffectsMadeTogetherOrMadeAgainAreTheSameSamples) {
    std::vector<std::string> lottery;
    for (const auto& path : engine::AudioClips::Paths())
        if (path.rfind("Sons/Loto/", 0) == 0) lottery.push_back(path);
    ASSERT_GE(lottery.size(), 3u);
    std::map<std::string, std::vector<std::int16_t>> alone;
    for (const auto& path : lottery) alone[path] = engine::AudioClips::Load(path)->Pcm();
    engine::AudioClips::Forget();
    engine::AudioClips::Preload();
    // A path that Paths() did not give joins the batch, and the others must be made all the same.
    // It is taken out again before the checks, as there are no samples to compare it with.
    lottery.push_back("Sons/Nowhere");
    engine::AudioClips::LoadAll(lottery);
    lottery.pop_back();
    // The lottery's effects are left out by Preload, and making them through LoadAll does not
    // count as preloading.
    EXPECT_EQ(engine::AudioClips::PreloadedCount(), 0);
    for (const auto& path : lottery) {
        const engine::AudioClip* clip = engine::AudioClips::Load(path);
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_EQ(clip->Pcm(), alone[path]) << path;
    }
    // The counters are compared with their values at this point, as earlier loads count too.
    const int made = engine::AudioClips::SynthesisedCount();
    const int released = engine::AudioClips::ReleasedCount();
    engine::AudioClips::Release(lottery[0]);
    EXPECT_EQ(engine::AudioClips::ReleasedCount(), released + 1);
    const engine::AudioClip* again = engine::AudioClips::Load(lottery[0]);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(engine::AudioClips::SynthesisedCount(), made + 1) << "made again";
    EXPECT_EQ(again->Pcm(), alone[lottery[0]]);
}

TEST_F(GameClipsTest, MusicLoopsAreDistinctFromOneAnother) {
    std::map<std::string, std::vector<double>> prints;
    for (const auto& path : engine::AudioClips::Paths())
        if (IsMusic(path)) engine::AudioClips::Load(path);  // all of them in the background at once
    // A second pass, because Fingerprint asks for the samples and so waits for each clip; doing
    // both in one loop would make the music one piece after another.
    for (const auto& path : engine::AudioClips::Paths())
        if (IsMusic(path)) prints[path] = Fingerprint(*engine::AudioClips::Load(path));
    ASSERT_EQ(prints.size(), 10u);
    // Ten pieces make 45 pairs, each compared once.
    for (auto a = prints.begin(); a != prints.end(); ++a)
        for (auto b = std::next(a); b != prints.end(); ++b)
            EXPECT_GT(Distance(a->second, b->second), 0.1)
                << a->first << " sounds too much like " << b->first;
}

// Headless: the recipes are read and checked, the lengths are there, nothing is synthesised.
TEST_F(AudioClipsTest, HeadlessRunsLoadClipsSilent) {
    struct Real {
        int samples;
        bool loop;
    };
    // Taken before the audio is opened below, because the Null mode makes later loads silent.
    std::map<std::string, Real> real;
    for (const char* path :
         {"Sons/Skate/jump", "Sons/EndLevel/win", "Sons/Skate/grind_loop_1", "Musique/music_05"}) {
        const engine::AudioClip* clip = engine::AudioClips::Load(path);
        ASSERT_NE(clip, nullptr);
        real[path] = {clip->samples(), clip->loopable()};
    }
    engine::Audio::Open(engine::Audio::Mode::Null);
    EXPECT_TRUE(engine::AudioClips::Silent());
    for (const auto& [path, r] : real) {
        SCOPED_TRACE(path);
        const engine::AudioClip* clip = engine::AudioClips::Load(path);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->Pcm().empty());
        EXPECT_EQ(clip->loopable(), r.loop);
        // A loop's length must be exact even when silent. An effect's may be longer than the real
        // one, by up to 5 s of frames.
        if (r.loop) {
            EXPECT_EQ(clip->samples(), r.samples);
        } else {
            EXPECT_GE(clip->samples(), r.samples);
            EXPECT_LE(clip->samples(), r.samples + 5 * 44100) << "at most the effects' tails longer";
        }
    }
    engine::AudioClips::SetFolder(kFixtures);
    EXPECT_EQ(engine::AudioClips::Load("Test/broken"), nullptr) << "broken recipes are still refused";
    engine::Audio::Close();
}

TEST_F(AudioClipsTest, BrokenAndUnknownClipsLoadAsNullWithOneClearError) {
    engine::AudioClips::SetFolder(kFixtures);
    engine::Log::SetCapture(true);
    engine::Log::ClearCapture();
    EXPECT_EQ(engine::AudioClips::Load("Test/broken"), nullptr);
    EXPECT_NE(engine::Log::Captured().find("recipes/broken.json: clip \"Test/broken\": parts[0].volume: "
                                           "expected a number from 0 to 4, not \"loud\""),
              std::string::npos)
        << engine::Log::Captured();
    // Cleared between the two loads, so that the empty log below shows the second refusal was not
    // reported again.
    engine::Log::ClearCapture();
    EXPECT_EQ(engine::AudioClips::Load("Test/broken"), nullptr);
    EXPECT_EQ(engine::Log::Captured(), "") << "reported once";

    EXPECT_EQ(engine::AudioClips::Load("Musique/music_09"), nullptr);
    EXPECT_NE(engine::Log::Captured().find("no clip \"Musique/music_09\""), std::string::npos);
    EXPECT_NE(engine::AudioClips::Load("Test/beep"), nullptr) << "the other recipes of the folder still load";
}

// The last note of the loop rings past its end: that tail must be heard over the loop's start.
TEST_F(AudioClipsTest, ALoopsTailComesRoundOntoItsStart) {
    engine::AudioClips::SetFolder(kFixtures);
    const engine::AudioClip* clip = engine::AudioClips::Load("Test/tail_over_end");
    ASSERT_NE(clip, nullptr);
    // The length counts frames, while Pcm holds two samples for each of them.
    ASSERT_EQ(clip->samples(), 2 * 44100);
    const auto& pcm = clip->Pcm();
    auto rms = [&](double from, double to) {
        double e = 0.0;
        // The cast comes before the doubling, so the index is even and starts on a whole stereo
        // frame.
        const auto a = static_cast<std::size_t>(from * 44100) * 2,
                   b = static_cast<std::size_t>(to * 44100) * 2;
        for (std::size_t i = a; i < b; ++i) e += (pcm[i] / 32768.0) * (pcm[i] / 32768.0);
        return std::sqrt(e / static_cast<double>(b - a));
    };
    EXPECT_GT(rms(0.0, 0.05), 0.5 * rms(1.9, 2.0)) << "the start carries on the end's note";
    EXPECT_LT(rms(1.0, 1.4), 0.001) << "the middle is the rest before the note";
    // No jump where the end meets the start: no bigger than a step within the clip.
    int largestStep = 0;
    // Steps of two stay within one channel. The join is then measured in that same channel, from
    // its last sample to its first.
    for (std::size_t i = 2; i < pcm.size(); i += 2)
        largestStep = std::max(largestStep, std::abs(pcm[i] - pcm[i - 2]));
    EXPECT_LE(std::abs(pcm[pcm.size() - 2] - pcm[0]), largestStep);
}

TEST_F(AudioClipsTest, MusicIsMadeInTheBackgroundAndComesOutTheSameEveryTime) {
    engine::AudioClips::SetFolder(kFixtures);
    const engine::AudioClip* song = engine::AudioClips::Load("Test/song");
    ASSERT_NE(song, nullptr);
    // Two bars of four beats, played twice, are 16 beats of 0.5 s each, hence 8 s.
    EXPECT_EQ(song->samples(), 8 * 44100) << "known before it is made: two bars twice at 120 bpm";
    const std::vector<std::int16_t> first = song->Pcm();
    EXPECT_TRUE(song->ready());

    engine::AudioClips::Forget();
    engine::AudioClips::Preload();  // effects on the preloader, music still on its own
    const engine::AudioClip* beep = engine::AudioClips::Load("Test/beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(engine::AudioClips::Load("Test/song")->Pcm(), first);

    // This copy came by way of Preload; after Forget, a plain Load must give the same samples.
    const std::vector<std::int16_t> preloaded = beep->Pcm();
    engine::AudioClips::Forget();
    EXPECT_EQ(engine::AudioClips::Load("Test/beep")->Pcm(), preloaded);
    engine::AudioClips::Preload();
    // There is nothing to compare afterwards: the case passes if Forget returns while work may be
    // under way.
    engine::AudioClips::Forget();  // while the preloader may still run
}

}  // namespace
