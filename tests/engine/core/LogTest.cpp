/*
 * Drives the log's file side in a scratch folder and reads the files back as text: what is kept of
 * the run before, how repeated lines are thinned out, and what becomes of a pipe at the log's
 * path. The log is static state shared by the whole process, so the fixture silences it before
 * each test, then closes the file and undoes that afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

std::string Text(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder_ = fs::temp_directory_path() / ("cupcake-log-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        engine::Log::SetQuiet(true);
    }
    void TearDown() override {
        engine::Log::CloseFile();
        engine::Log::SetQuiet(false);
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

}  // namespace

TEST_F(LogFile, KeepsThePreviousRunAndThinsOutRepeats) {
    const fs::path file = folder_ / "log.txt";
    engine::Log::OpenFile(file);
    engine::Log::Error("why the save was set aside");
    // Opening the same path again moves what was written to log.old.txt and starts log.txt empty.
    engine::Log::OpenFile(file);
    EXPECT_EQ(Text(folder_ / "log.old.txt"), "error: why the save was set aside\n");

    // A line of every frame: ten in full, then one at each power of ten, and the lines around it stay.
    engine::Log::Info("before");
    // 1000 equal lines leave 12: the first 10, then the 100th and the 1000th with their count in
    // front.
    for (int i = 0; i < 1000; ++i) engine::Log::Error("every frame");
    engine::Log::Info("after");
    std::string expected = "before\n";
    for (int i = 0; i < 10; ++i) expected += "error: every frame\n";
    expected += "(written 100 times) error: every frame\n(written 1000 times) error: every frame\nafter\n";
    EXPECT_EQ(Text(file), expected);
    EXPECT_EQ(Text(folder_ / "log.old.txt"), "error: why the save was set aside\n");
}

TEST_F(LogFile, ANamedPipeInItsPlaceIsLeftAlone) {
    const fs::path file = folder_ / "log.txt";
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    engine::Log::OpenFile(file);  // would wait for a reader forever
    engine::Log::Info("to stderr only");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}
