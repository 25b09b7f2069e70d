/*
 * Checks that comfort settings and assisted best scores survive in files of their own in the data
 * folder, and that bad content costs no more than the part that is broken. The fixture points the
 * data folder at a temporary directory, which FilePath then resolves against, so each test starts
 * with no file. Saving the current settings also pushes them into audio, tweens and labels, which
 * hold them as static state shared by the whole process.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Label.h"
#include "progress/ComfortSettings.h"

namespace {

class ComfortSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("cupcake-comfort-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::DataFolder::Set(folder_);
        engine::Log::SetQuiet(true);
        engine::Log::SetCapture(true);
    }
    void TearDown() override {
        engine::Log::SetCapture(false);
        // Resetting the current settings isn't enough: the engine's volumes, reduced motion and
        // text scale are static, so defaults are applied as well or they would leak into later
        // tests.
        ComfortSettings::Current() = ComfortSettings{};
        ComfortSettings{}.Apply();
        std::filesystem::remove_all(folder_);
    }
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before a
    // test reads the file.
    void Put(const std::string& text) { std::ofstream(ComfortSettings::FilePath()) << text; }
    std::filesystem::path folder_;
};

}  // namespace

TEST_F(ComfortSettingsFile, RoundTripsBesideTheSaveAndAppliesToTheEngine) {
    EXPECT_EQ(ComfortSettings::Read(ComfortSettings::FilePath()), ComfortSettings{});  // no file: defaults
    EXPECT_EQ(ComfortSettings::FilePath(), folder_ / "settings.json");
    ComfortSettings& s = ComfortSettings::Current();
    s.musicVolume = 4;
    s.effectsVolume = 0;
    s.reducedMotion = s.largerText = s.landingAssist = true;
    ASSERT_TRUE(ComfortSettings::SaveCurrent());
    EXPECT_EQ(ComfortSettings::Read(ComfortSettings::FilePath()), s);
    // The setting counts in tenths: 4 of 10 gives a channel volume of 0.4.
    EXPECT_FLOAT_EQ(engine::AudioSource::ChannelVolume(engine::AudioSource::Channel::Music), 0.4f);
    EXPECT_FLOAT_EQ(engine::AudioSource::ChannelVolume(engine::AudioSource::Channel::Effects), 0.0f);
    EXPECT_TRUE(engine::Tweens::ReducedMotion());
    EXPECT_FLOAT_EQ(engine::ui::Label::textScale, ComfortSettings::kLargerTextScale);
    // No temporary file may be left beside the settings after a successful save.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "settings.json.tmp"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "Save.dat"));  // nothing of it in the save

    // Memory is wiped first, so landingAssist can come back true from the file alone.
    ComfortSettings::Current() = ComfortSettings{};
    ComfortSettings::Reload();
    EXPECT_TRUE(ComfortSettings::Current().landingAssist);
}

TEST_F(ComfortSettingsFile, ABrokenFileOrFieldFallsBackToDefaultsWithALogLine) {
    struct Case {
        const char* text;
        ComfortSettings expected;
        const char* logged;
    };
    // Fields fall back one by one: a bad reducedMotion leaves the valid musicVolume of 2 in place,
    // and a musicVolume of 11 doesn't cost landingAssist.
    ComfortSettings quiet;
    quiet.musicVolume = 2;
    ComfortSettings helped;
    helped.landingAssist = true;
    const Case cases[] = {
        {"{ not json", {}, "is not a JSON object; defaults used"},
        {"[1, 2]", {}, "is not a JSON object; defaults used"},
        {R"({"musicVolume": 2, "reducedMotion": "yes"})", quiet, "\"reducedMotion\" is not true or false"},
        {R"({"musicVolume": 11, "landingAssist": true})", helped, "\"musicVolume\" is not a whole number from 0 to 10"},
        {R"({"effectsVolume": 0.5, "landingAssist": true})", helped, "\"effectsVolume\" is not a whole number"},
    };
    for (const Case& c : cases) {
        // Cleared per case, so a message logged for an earlier case can't satisfy this one.
        engine::Log::ClearCapture();
        Put(c.text);
        EXPECT_EQ(ComfortSettings::Read(ComfortSettings::FilePath()), c.expected) << c.text;
        EXPECT_NE(engine::Log::Captured().find(c.logged), std::string::npos) << c.text << "\n"
                                                                             << engine::Log::Captured();
    }
    // A directory in the file's place reads as defaults too, and is never waited on.
    std::filesystem::remove(ComfortSettings::FilePath());
    std::filesystem::create_directory(ComfortSettings::FilePath());
    EXPECT_EQ(ComfortSettings::Read(ComfortSettings::FilePath()), ComfortSettings{});
}

TEST_F(ComfortSettingsFile, AssistedBestsKeepTheHighestRunPerLevel) {
    EXPECT_TRUE(AssistedBests::Read().levels.empty());
    // Note returns true when the run becomes the level's best. A score of 500 after 500 is refused
    // even with a different time, while 700 replaces both score and seconds.
    EXPECT_TRUE(AssistedBests::Note("M1N2", 500, 40));
    EXPECT_FALSE(AssistedBests::Note("M1N2", 500, 30));
    EXPECT_TRUE(AssistedBests::Note("M1N2", 700, 50));
    EXPECT_TRUE(AssistedBests::Note("M2N01", 10, 60));
    const AssistedBests bests = AssistedBests::Read();
    ASSERT_EQ(bests.levels.size(), 2u);
    EXPECT_EQ(bests.levels.at("M1N2").score, 700);
    EXPECT_EQ(bests.levels.at("M1N2").seconds, 50);
    // Broken entries are left out, the rest kept.
    std::ofstream(AssistedBests::FilePath()) << R"({"M1N1": {"score": "x"}, "M1N3": {"score": 5, "seconds": 9}})";
    EXPECT_EQ(AssistedBests::Read().levels.size(), 1u);
}
