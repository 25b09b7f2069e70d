/*
 * Checks how hearts are spent and refilled against a device clock that the tests set by hand. The
 * fixture builds an engine with a new save manager in an empty data folder, and each case sets a
 * count and a stamp, moves the clock and calls the static HeartsBehaviour functions. Results are
 * read from three places: the save manager in memory, the save file on disk and the shared
 * countdown text. The last case goes through a loaded scene and its labels instead, with one
 * engine frame.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRoot.h"
#include "i18n/Lang.h"
#include "progress/SaveFile.h"
#include "progress/SaveManager.h"
#include "scenes/InformationContainer.h"
#include "ui/level/HeartsBehaviour.h"
#include "ui/level/heartsLabel.h"

using engine::DateTime;
namespace fs = std::filesystem;

namespace {

const DateTime kStart = DateTime::FromCivil(2026, 5, 2, 9, 30, 0);
constexpr double kMinute = 60.0;

// A fresh save manager on the device clock, moved by hand: no frames run, so the clock reads what At sets.
class HeartsTest : public ::testing::Test {
protected:
    // The order matters: the folder is emptied and the clock set before the container creates the
    // save manager, so no earlier save is loaded and the record starts at kStart. The countdown
    // text is static and outlives a test, so it is cleared here as well.
    void SetUp() override {
        engine::Time::Reset();
        engine::Log::SetQuiet(true);
        // The process id keeps test processes running at the same time out of each other's save
        // files.
        folder_ = fs::temp_directory_path() / ("cupcake-hearts-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        engine::DataFolder::Set(folder_);
        engine::DeviceClock::SetStart(kStart);
        Lang::Init();
        Lang::currentLang = "en";
        HeartsBehaviour::_timeLeftUntilNewHeart.clear();
        engine_ = std::make_unique<engine::Engine>();
        game::MakeInformationContainer(engine_->ActiveScene());
        save_ = SaveManager::singleton;
        ASSERT_NE(save_, nullptr);
    }
    void TearDown() override {
        // The engine goes before the folder its save manager writes to; save_ must not be used
        // after this.
        engine_.reset();
        fs::remove_all(folder_);
    }
    // Offsets count from kStart, not from the previous call, so At(0) goes back to the start.
    static void At(double seconds) { engine::DeviceClock::SetStart(kStart.AddSeconds(seconds)); }
    static std::string Text() { return HeartsBehaviour::_timeLeftUntilNewHeart; }
    // Reads the file rather than memory, so it proves that a change was written; value() throws if
    // there is no readable save.
    int SavedHearts() const { return SaveFile::Read(SaveManager::SaveFilePath()).data.value()._heartsCount; }

    fs::path folder_;
    std::unique_ptr<engine::Engine> engine_;
    SaveManager* save_ = nullptr;
};

TEST_F(HeartsTest, CrashesAndRefillsOverHalfAnHour) {
    save_->_heartsCount = 10;
    HeartsBehaviour::Update();
    EXPECT_EQ(Text(), "");  // full

    At(0);
    HeartsBehaviour::RemoveOneHeart();
    EXPECT_EQ(save_->_heartsCount, 9);
    EXPECT_EQ(save_->_minutesPourAdHearts, kStart);  // the period starts with the first heart lost
    EXPECT_EQ(SavedHearts(), 9);
    At(0.4);
    HeartsBehaviour::Update();
    // The text shows 899 seconds less the whole seconds since the stamp: 0.4 s gives 899, or
    // 14:59, and five minutes give 599, or 9:59. The trailing space separates the time from the
    // language's word.
    EXPECT_EQ(Text(), "14:59 ");

    At(5 * kMinute);
    HeartsBehaviour::RemoveOneHeart();
    EXPECT_EQ(save_->_heartsCount, 8);
    EXPECT_EQ(save_->_minutesPourAdHearts, kStart);  // a second loss does not move it
    HeartsBehaviour::Update();
    EXPECT_EQ(Text(), "9:59 ");
    At(14 * kMinute + 59.5);
    HeartsBehaviour::Update();
    EXPECT_EQ(Text(), "0:00 ");

    At(15 * kMinute);
    HeartsBehaviour::Update();
    EXPECT_EQ(Text(), "15:00");  // the frame that gives the heart
    EXPECT_EQ(save_->_heartsCount, 9);
    EXPECT_EQ(save_->_minutesPourAdHearts, kStart.AddSeconds(15 * kMinute));
    EXPECT_EQ(SavedHearts(), 9);
    HeartsBehaviour::Update();
    EXPECT_EQ(Text(), "14:59 ");
    At(16 * kMinute + 1);
    HeartsBehaviour::Update();
    // Counted from the new stamp at 15 minutes: 61 seconds have passed, and 899 - 61 = 838, or
    // 13:58.
    EXPECT_EQ(Text(), "13:58 ");

    At(30 * kMinute);
    HeartsBehaviour::Update();
    EXPECT_EQ(Text(), "15:00");
    EXPECT_EQ(save_->_heartsCount, 10);
    EXPECT_EQ(save_->_minutesPourAdHearts, kStart.AddSeconds(30 * kMinute));  // the tenth: now
    HeartsBehaviour::Update();
    EXPECT_EQ(Text(), "");
}

// Asked every frame, the text follows the clock's whole seconds and the language's words as they are now.
TEST_F(HeartsTest, TheCountdownFollowsEachSecondAndTheWords) {
    save_->_heartsCount = 10;
    At(0);
    HeartsBehaviour::RemoveOneHeart();
    // The word table is shared by the whole process, so the original entry is kept and put back
    // after the loop; EXPECT lets the loop run on to that point after a mismatch.
    const std::string words = Lang::en["untilNew"];
    struct Case {
        double at;
        const char* until;
        const char* text;
    } cases[] = {{0.2, "", "14:59 "},         {0.9, "", "14:59 "},           {1.0, "", "14:58 "},
                 {1.0, "left", "14:58 left"}, {59.99, "left", "14:00 left"}, {60.0, "", "13:59 "}};
    // The two cases at 1.0 differ only in the word, so a text remembered by its second alone would
    // fail. 59.99 still counts as 59 seconds (840 left, 14:00), while 60.0 gives 13:59.
    for (const Case& c : cases) {
        At(c.at);
        Lang::en["untilNew"] = c.until;
        EXPECT_EQ(HeartsBehaviour::TimeLeft(), c.text) << c.at;
    }
    Lang::en["untilNew"] = words;
}

TEST_F(HeartsTest, TwoDaysAwayGiveOneHeartAFrame) {
    save_->_heartsCount = 2;
    save_->_minutesPourAdHearts = kStart;
    // Two days hold 192 periods, far more than the eight hearts needed. The clock stands still
    // during the loop, so the stamp has to stay at least one period behind until the count reaches
    // 10; the ninth update then adds nothing.
    At(2 * 24 * 60 * kMinute);
    std::vector<int> counts;
    for (int frame = 0; frame < 9; ++frame) {
        HeartsBehaviour::Update();
        counts.push_back(save_->_heartsCount);
    }
    EXPECT_EQ(counts, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 10}));
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(SavedHearts(), 10);
}

// A new record's stamp lies 15 minutes back: its first level gets one heart at once, the next 15 minutes on.
TEST_F(HeartsTest, ABrandNewSaveInTheFirstLevel) {
    ASSERT_EQ(save_->_heartsCount, 0);
    ASSERT_FALSE(save_->_launchedHeartsForFirstTime);
    At(0);
    HeartsBehaviour::Update();
    EXPECT_EQ(save_->_heartsCount, 1);
    EXPECT_EQ(Text(), "15:00");
    HeartsBehaviour::Update();
    EXPECT_EQ(Text(), "14:59 ");
    At(14 * kMinute);
    HeartsBehaviour::Update();
    EXPECT_EQ(save_->_heartsCount, 1);
    At(15 * kMinute);
    HeartsBehaviour::Update();
    EXPECT_EQ(save_->_heartsCount, 2);
    // Unless the map's first visit fills the set before.
    HeartsBehaviour::Start();
    EXPECT_EQ(save_->_heartsCount, 10);
    EXPECT_TRUE(save_->_launchedHeartsForFirstTime);
    // A count below full makes a second filling visible.
    save_->_heartsCount = 4;
    HeartsBehaviour::Start();  // once only
    EXPECT_EQ(save_->_heartsCount, 4);
}

// A stamp in the future (the clock was turned back) gives nothing and blocks nothing: the period restarts.
TEST_F(HeartsTest, AClockTurnedBack) {
    save_->_heartsCount = 3;
    save_->_minutesPourAdHearts = kStart.AddSeconds(2 * 24 * 60 * kMinute);
    At(0);
    HeartsBehaviour::Update();
    EXPECT_EQ(save_->_heartsCount, 3);
    EXPECT_EQ(save_->_minutesPourAdHearts, kStart);
    EXPECT_EQ(Text(), "14:59 ");
    // The restarted period is saved even though no heart was given.
    EXPECT_EQ(SaveFile::Read(SaveManager::SaveFilePath()).data.value()._minutesPourAdHearts, kStart);
    At(15 * kMinute);
    HeartsBehaviour::Update();
    EXPECT_EQ(save_->_heartsCount, 4);
}

TEST_F(HeartsTest, NoHeartToSpend) {
    save_->_heartsCount = 0;
    HeartsBehaviour::RemoveOneHeart();
    EXPECT_EQ(save_->_heartsCount, 0);
    // Relies on SetUp having emptied the folder and written no save itself.
    EXPECT_FALSE(fs::exists(SaveManager::SaveFilePath()));  // nothing changed, nothing written
}

TEST_F(HeartsTest, TheMapLabelsShowTheHearts) {
    save_->_heartsCount = 0;
    At(0);
    // The object names must form the paths looked up below, and the labels exist before
    // heartsLabel is added.
    engine_->RegisterScene("LevelSelection", [](engine::Scene& scene) {
        engine::GameObject* root = engine::ui::UIRoot::Create(scene);
        engine::GameObject* bar = scene.CreateObject("Cupackes", scene.CreateObject("MenuButtons", root));
        scene.CreateObject("LabelHeartsTime", bar)->AddComponent<engine::ui::Label>();
        scene.CreateObject("LabelHeartsCount", bar)->AddComponent<engine::ui::Label>();
        // The level panel's labels are missing here: skipped.
        root->AddComponent<heartsLabel>();
    });
    engine_->LoadScene("LevelSelection");
    EXPECT_EQ(save_->_heartsCount, 10);  // the first visit fills them
    save_->_heartsCount = 7;
    // With the stamp at the clock's time no period is due, so the frame leaves the count at 7, and
    // its 0.02 s stay within the first second.
    save_->_minutesPourAdHearts = kStart;
    engine_->Frame(0.02);
    auto* time =
        engine_->Find("UI Root/MenuButtons/Cupackes/LabelHeartsTime")->GetComponent<engine::ui::Label>();
    auto* count =
        engine_->Find("UI Root/MenuButtons/Cupackes/LabelHeartsCount")->GetComponent<engine::ui::Label>();
    EXPECT_EQ(time->text, "14:59 ");
    EXPECT_EQ(count->text, "7");
}

}  // namespace
