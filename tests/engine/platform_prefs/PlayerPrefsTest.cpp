/*
 * Round-trips integer settings through the JSON file that PlayerPrefs keeps in the data folder,
 * and checks what happens when that file cannot be understood. The fixture points the engine at an
 * empty folder before each test and removes it afterwards, so no value carries over from one test
 * to the next.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PlayerPrefs.h"

namespace {

using engine::PlayerPrefs;

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        // The process id gives test programs running side by side separate folders, so one cannot
        // delete the other's files.
        folder_ = std::filesystem::temp_directory_path() / ("cupcake-prefs-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        engine::DataFolder::Set(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST_F(PlayerPrefsTest, ValuesOutliveTheProcessThatWroteThem) {
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber", 4), 4);
    EXPECT_FALSE(PlayerPrefs::HasKey("LevelNumber"));
    ASSERT_TRUE(PlayerPrefs::SetInt("LevelNumber", 12));
    ASSERT_TRUE(PlayerPrefs::SetInt("Other", -3));
    // Nothing is held in memory: what a next start reads is the file.
    std::ifstream in(PlayerPrefs::FilePath());
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"LevelNumber\": 12"), std::string::npos) << text;
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber"), 12);
    EXPECT_EQ(PlayerPrefs::GetInt("Other"), -3);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "prefs.json.tmp"));
    ASSERT_TRUE(PlayerPrefs::DeleteKey("Other"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Other"));
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber"), 12);
}

TEST_F(PlayerPrefsTest, AnUnreadableFileIsKeptAsideNotOverwritten) {
    std::filesystem::create_directories(folder_);
    // Each text fails in its own way: broken syntax, an array at the root, a string for a number,
    // and 1e12, which is beyond the 2147483647 a 32-bit int can hold.
    for (const char* text :
         {"{ not json", "[1, 2]", "{\"LevelNumber\": \"seven\"}", "{\"LevelNumber\": 1e12}"}) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // GetInt reads it.
        std::ofstream(PlayerPrefs::FilePath()) << text;
        EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber", 5), 5) << text;
    }
    std::ofstream(PlayerPrefs::FilePath()) << "{ not json";
    ASSERT_TRUE(PlayerPrefs::SetInt("LevelNumber", 2));
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber"), 2);
    std::ifstream aside(folder_ / "prefs.json.unreadable-1");
    std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "{ not json");
}

}  // namespace
