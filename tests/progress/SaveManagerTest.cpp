/*
 * Checks that a player's progress goes through the save file and comes back, using real files in a
 * temporary folder. Cases build a SaveData record or fill in the manager's fields, run LoadGame,
 * SaveGame or the start-up sequence, then look at the manager and at the file as read by File().
 * Make() acts as a program restart: it replaces the container, so progress found in the new
 * manager came from disk. The data folder, device clock, language and log settings are global,
 * which is why SetUp sets them before calling Make().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <type_traits>
#include <variant>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "i18n/Lang.h"
#include "progress/AllUnlockableElements.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveFile.h"
#include "progress/SaveManager.h"
#include "scenes/InformationContainer.h"

using engine::DateTime;
namespace fs = std::filesystem;

namespace {

// The device clock starts here in every case, so times in a save and the stamp in a set-aside
// file's name can be compared exactly.
const DateTime kStart = *DateTime::Parse("2025-01-31T10:15:00");

// A fresh engine, data folder and "InformationContainer" for every case, built as start-up builds them.
class SaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine_ = std::make_unique<engine::Engine>();
        // The test name and the process id keep two test programs running at once out of each
        // other's folder.
        folder_ = fs::temp_directory_path() /
                  ("cupcake-manager-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(::getpid()));
        // A folder left behind under the same name would hand its old save to a case that expects
        // none.
        fs::remove_all(folder_);
        engine::DataFolder::Set(folder_);
        engine::DeviceClock::SetStart(kStart);
        Lang::currentLang = "en";
        engine::Log::SetQuiet(true);
        engine::Log::SetCapture(true);
        // Cleared before Make(), not after, because the first test looks for a line logged while
        // the container is built.
        engine::Log::ClearCapture();
        Make();
    }

    void TearDown() override {
        // The engine goes first, so its objects are destroyed while the test's clock, folder and
        // quiet log are still in place.
        engine_.reset();
        engine::DeviceClock::UseSystemClock();
        engine::Log::SetCapture(false);
        engine::Log::SetQuiet(false);
        Lang::currentLang = "en";
        fs::remove_all(folder_);
    }

    // The persistent object as a new program run makes it.
    void Make() {
        // The old container must be gone before Find() looks up the name, or it could return the
        // old one. The component pointers are fetched again below; a copy a test took before
        // calling Make() is dangling afterwards.
        if (container_) engine_->DestroyImmediate(container_);
        game::MakeInformationContainer(engine_->ActiveScene());
        container_ = engine_->Find("InformationContainer");
        // This fatal check leaves Make() only. When SetUp made the call, GoogleTest skips the test
        // body, but a case that calls Make() itself runs on.
        ASSERT_NE(container_, nullptr);
        info_ = container_->GetComponent<PersonalisationInformation>();
        manager_ = container_->GetComponent<SaveManager>();
        catalogue_ = container_->GetComponent<AllUnlockableElements>();
    }

    // Reads the save straight from disk, past the manager. An unreadable file marks the test as
    // failed and gives a default SaveData, so the caller's checks can run on without touching an
    // empty optional.
    SaveData File() const {
        const auto read = SaveFile::Read(SaveManager::SaveFilePath());
        EXPECT_TRUE(read) << read.error;
        return read.data.value_or(SaveData{});
    }

    // Owns the scene and everything in it; the raw pointers below are borrowed and die with the
    // container or the engine.
    std::unique_ptr<engine::Engine> engine_;
    fs::path folder_;
    engine::GameObject* container_ = nullptr;
    PersonalisationInformation* info_ = nullptr;
    SaveManager* manager_ = nullptr;
    AllUnlockableElements* catalogue_ = nullptr;
};

}  // namespace

// No save exists yet, so everything read back here is what a new player starts with. SetUp has
// already built the container, which is when the singleton is set and the level count logged.
TEST_F(SaveManagerTest, FreshInstallWritesEveryLevelAndTheDefaults) {
    EXPECT_EQ(SaveManager::singleton, manager_);
    EXPECT_NE(engine::Log::Captured().find("Number of levels initialised 35"), std::string::npos);
    // Start-up: load (there is nothing), save.
    game::LoadSaveAtStartUp();

    const SaveData s = File();
    // Fatal, since the other checks mean little without the full list. The per-level lists below
    // have 36 entries, indices 0 to 35, one more than the 35 named levels.
    ASSERT_EQ(s.levelObjectifs.size(), 35u);
    for (const auto& [code, flags] : s.levelObjectifs) EXPECT_EQ(flags, std::vector<bool>(3, false)) << code;
    EXPECT_EQ(s.personalHighScoreOftheLevel.size(), 36u);
    EXPECT_EQ(s.personalTimeOftheLevel.size(), 36u);
    EXPECT_EQ(s.giftParLevelCollected.size(), 36u);
    EXPECT_EQ(s.maxLevelUnlocked, 1);
    EXPECT_EQ(s._unlockedCharacters, std::vector<std::string>{"Rufus"});
    EXPECT_EQ(s._unlockedSkates, std::vector<std::string>{"skate"});
    EXPECT_EQ(s._unlockedHats, std::vector<std::string>{"No_hat"});
    EXPECT_EQ(s._unlockedTricks, (std::vector<std::string>{"Kickflip", "PopShoveIt"}));
    EXPECT_EQ(s.scriptActualInfoPlayerSelPath, std::optional<std::string>("Rufus"));
    EXPECT_EQ(s.gameMode, std::optional<std::string>("hard"));
    EXPECT_TRUE(s.modeAutoPush);
    EXPECT_EQ(s.langSelected, std::optional<std::string>("en"));
    // No frame has run, so the clock still reads 10:15:00. The two times below lie 30 and 15
    // minutes before it: 09:45 and 10:00.
    EXPECT_EQ(s.minutesPourAd, kStart);
    EXPECT_EQ(s.minutesPourAdItemHats, *DateTime::Parse("2025-01-31T09:45:00"));
    EXPECT_EQ(s._minutesPourAdHearts, *DateTime::Parse("2025-01-31T10:00:00"));
    EXPECT_EQ(s.CheckInvariants(), "");
}

// Sets values that differ from a new player's, saves, rebuilds the container and loads. A field
// left out of either direction would show its default again.
TEST_F(SaveManagerTest, ProgressSurvivesARestart) {
    manager_->_levelObjectifs["M1N1"] = {true, false, true};
    manager_->_levelObjectifs["M3N07"] = {false, true, false};
    manager_->_totalCupcakes = 777;
    manager_->_maxLevelUnlocked = 9;
    manager_->_lastLevelUnlockedStars = 8;
    manager_->_personalHighScoreOftheLevel[5] = 5100;
    manager_->_personalTimeOftheLevel[5] = 42;
    manager_->_giftParLevelCollected[35] = true;
    manager_->_gameMode = "easy";
    manager_->_modeAutoPush = false;
    manager_->_heartsCount = 4;
    manager_->_askedToDownloadM4M5Once = true;
    manager_->_savedVersion = "622";
    // Seven decimals, compared through ticks after the load, show that the file keeps fractions of
    // a second instead of rounding them.
    manager_->_minutesPourAdHearts = *DateTime::Parse("2025-01-31T10:14:59.1234567");
    info_->_playerSelectedPath = "Nessa";
    info_->_hatSelectedPath = "Cap_hat";
    info_->_enableMusic = false;
    catalogue_->DoUnlockCheck();
    // Picked out of catalogue order on purpose of the check below: entries 3 and 14 must return as
    // "Superman" and then "Kickflip", so both the choice and its order survive.
    info_->_listOfTricksSelected = {catalogue_->_listOfTricks[3], catalogue_->_listOfTricks[14]};
    // Added behind the default "Rufus". The new catalogue also starts with "Rufus", so the
    // expected pair shows that a load replaces the list and does not append to it.
    catalogue_->_unlockedCharacters.push_back("Nessa");
    catalogue_->_unlockedHats.push_back("Cap_hat");
    manager_->SaveGame();

    Make();
    // Proves the new manager starts empty; without this, 777 after the load could be a leftover of
    // the old one.
    EXPECT_EQ(manager_->_totalCupcakes, 0);
    manager_->LoadGame();
    EXPECT_EQ(manager_->_levelObjectifs["M1N1"], (std::vector<bool>{true, false, true}));
    EXPECT_EQ(manager_->_levelObjectifs["M3N07"], (std::vector<bool>{false, true, false}));
    // A level nobody touched must still be there with its three flags, next to those that were
    // changed.
    EXPECT_EQ(manager_->_levelObjectifs["M1N2"], std::vector<bool>(3, false));
    EXPECT_TRUE(manager_->_neverHavePlayedGame);  // the first level's first objective is met
    EXPECT_EQ(manager_->_totalCupcakes, 777);
    EXPECT_EQ(manager_->_maxLevelUnlocked, 9);
    EXPECT_EQ(manager_->_lastLevelUnlockedStars, 8);
    EXPECT_EQ(manager_->_personalHighScoreOftheLevel[5], 5100);
    EXPECT_EQ(manager_->_personalTimeOftheLevel[5], 42);
    EXPECT_TRUE(manager_->_giftParLevelCollected[35]);
    EXPECT_EQ(manager_->_gameMode, "easy");
    EXPECT_FALSE(manager_->_modeAutoPush);
    EXPECT_EQ(manager_->_heartsCount, 4);
    EXPECT_TRUE(manager_->_askedToDownloadM4M5Once);
    EXPECT_EQ(manager_->_savedVersion, "622");
    EXPECT_EQ(manager_->_minutesPourAdHearts.ticks, DateTime::Parse("2025-01-31T10:14:59.1234567")->ticks);
    EXPECT_EQ(info_->_playerSelectedPath, "Nessa");
    EXPECT_EQ(info_->_hatSelectedPath, "Cap_hat");
    EXPECT_FALSE(info_->_enableMusic);
    ASSERT_EQ(info_->_listOfTricksSelected.size(), 2u);
    EXPECT_EQ(info_->_listOfTricksSelected[0]._trickName, "Superman");
    EXPECT_EQ(info_->_listOfTricksSelected[1]._trickName, "Kickflip");
    EXPECT_EQ(catalogue_->_unlockedCharacters, (std::vector<std::string>{"Rufus", "Nessa"}));
    EXPECT_EQ(catalogue_->_unlockedHats, (std::vector<std::string>{"No_hat", "Cap_hat"}));
}

// Every member of the file comes back from a load and the next save as it was, but those the game writes as
// constants (the player's name and score, the achievement counters): a member the manager forgets to carry
// one way or the other is named.
TEST_F(SaveManagerTest, EveryKeptMemberSurvivesALoadAndASave) {
    // Starts from a valid record in a language other than the current "en", so the language code
    // is tested as well.
    SaveData written = SaveData::NewGame(kStart, "fr");
    // Numbers the members from 1, giving most values below a mark of their own so that two swapped
    // members can be noticed.
    int n = 0;
    for (const SaveData::Member& member : SaveData::Members()) {
        ++n;
        // The member pointers have different types, so the generic lambda is compiled once per
        // type and `if constexpr` keeps just the assignment that fits. Optional strings match no
        // branch and are set by hand after the loop.
        std::visit(
            [&](auto field) {
                auto& value = written.*field;
                using T = std::decay_t<decltype(value)>;
                // Gives 1 to 9: member 8 gets 9 and member 9 gets 1. Hearts (0 to 10) and level
                // numbers (1 to 36) both accept these, so no repair disturbs the comparison.
                if constexpr (std::is_same_v<T, std::int32_t>) value = 1 + n % 9;  // in every member's range
                // Flipping the default makes a flag that is not carried over come back wrong.
                if constexpr (std::is_same_v<T, bool>) value = !value;
                if constexpr (std::is_same_v<T, DateTime>) value = kStart.AddSeconds(-60.0 * n);
                // Changes a flag inside the existing three; the list keeps its length and its
                // codes, as a sound record requires.
                if constexpr (std::is_same_v<T, SaveData::LevelObjectifs>) value[n % 35].second[1] = true;
                if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) value[n % 36] = 100 + n;
                if constexpr (std::is_same_v<T, std::vector<bool>>) value[n % 36] = true;
                if constexpr (std::is_same_v<T, std::vector<std::string>>)
                    value.push_back("Item" + std::to_string(n));
            },
            member.field);
    }
    // Already the constant that a save writes, so the expected record needs no correction for it.
    written.playerName = "Wemble";
    written.scriptActualInfoPlayerSelPath = "Nessa";
    written.scriptActualInfoHatSelPath = "Cap_hat";
    written.scriptActualInfoSkateSelPath = "skate_blue";
    written.gameMode = "easy";
    written._savedVersion = "622";
    written.levelObjectifs[0].second[0] = true;  // a player who won the first level has played
    // Set again because the loop flipped it. A load ties this flag to the first level's first
    // objective, so the two have to agree.
    written.neverHavePlayedGame = true;
    // Written without the manager, so a member it drops when saving cannot hide the same gap in
    // its loading.
    ASSERT_TRUE(SaveFile::Write(SaveManager::SaveFilePath(), written));

    manager_->LoadGame();
    manager_->SaveGame();
    SaveData expected = written;
    // From here on `expected` differs from the written record just where a save puts constants:
    // this score and the five counters below.
    expected.playerScore = 99245;
    for (std::int32_t SaveData::*count :
         {&SaveData::_achCupcakesCount, &SaveData::_achPerfectsCount, &SaveData::_achGrindsCount,
          &SaveData::_achJumpCount, &SaveData::_achLotteryCount})
        expected.*count = 0;
    const SaveData saved = File();
    // Walks the same member table as the filling loop, so a member added to the table is compared
    // too. The values are not printed on failure; the name tells which one differs.
    for (const SaveData::Member& member : SaveData::Members())
        std::visit([&](auto field) { EXPECT_TRUE(saved.*field == expected.*field) << member.name; },
                   member.field);
}

// Covers records that can be read but hold values a load must interpret.
TEST_F(SaveManagerTest, LoadRulesForOddRecords) {
    SaveData record = SaveData::NewGame(kStart, "en");
    record._unlockedCharacters.clear();  // keeps the catalogue's defaults, even with other lists filled
    // "Cap_hat" is expected to be missing after the load: an empty character list leaves the
    // catalogue's hats at their default as well.
    record._unlockedHats = {"No_hat", "Cap_hat"};
    record.maxLevelUnlocked = 0;
    // 12 is within the range of levels, yet it comes back as 1 next to a maxLevelUnlocked of 0,
    // which itself loads as 1.
    record.lastLevelUnlockedStars = 12;
    record.gameMode = "";
    ASSERT_TRUE(SaveFile::Write(SaveManager::SaveFilePath(), record));
    manager_->LoadGame();
    EXPECT_EQ(catalogue_->_unlockedCharacters, std::vector<std::string>{"Rufus"});
    EXPECT_EQ(catalogue_->_unlockedHats, std::vector<std::string>{"No_hat"});
    EXPECT_EQ(manager_->_maxLevelUnlocked, 1);
    EXPECT_EQ(manager_->_lastLevelUnlockedStars, 1);
    EXPECT_EQ(manager_->_gameMode, "hard");

    // An unset mode reads as a new player's too; saving keeps every flag the manager holds.
    record.gameMode.reset();
    record.levelObjectifs[0].second = {true, true, true};
    ASSERT_TRUE(SaveFile::Write(SaveManager::SaveFilePath(), record));
    // Without this the manager would still hold "hard" from the previous load, and the check would
    // pass even if the load ignored the mode.
    manager_->_gameMode = "easy";
    manager_->LoadGame();
    EXPECT_EQ(manager_->_gameMode, "hard");
    // The file has all three flags of this level set. Reading back true, false, true shows that a
    // save writes the manager's flags over the old ones and does not merge them.
    manager_->_levelObjectifs["M1N1"] = {true, false, true};
    manager_->_levelObjectifs["M1N3"][2] = true;
    manager_->SaveGame();
    EXPECT_EQ(File().levelObjectifs[0].second, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(File().levelObjectifs[2].second, (std::vector<bool>{false, false, true}));
}

TEST_F(SaveManagerTest, ASaveInAnotherLanguageSwitchesAndReloads) {
    int builds = 0;
    // The builder counts how often the scene is made. It holds `builds` by reference, so the scene
    // must not be built again once this test body has ended.
    engine_->RegisterScene("LogoOnApplicationStart", [&](engine::Scene&) { ++builds; });
    engine_->LoadScene("LogoOnApplicationStart");
    ASSERT_EQ(builds, 1);
    ASSERT_TRUE(SaveFile::Write(SaveManager::SaveFilePath(), SaveData::NewGame(kStart, "fr")));
    manager_->LoadGame();
    // The count is checked after a frame has run, which gives a scene load requested by LoadGame
    // the time to happen.
    engine_->Frame(0.02);
    EXPECT_EQ(Lang::currentLang, "fr");
    EXPECT_EQ(builds, 2);

    // A code that is not one of the five languages changes nothing.
    ASSERT_TRUE(SaveFile::Write(SaveManager::SaveFilePath(), SaveData::NewGame(kStart, "xx")));
    manager_->LoadGame();
    engine_->Frame(0.02);
    // Still "fr" from the first load, since the language is global and an unknown code neither
    // replaces it nor resets it to "en".
    EXPECT_EQ(Lang::currentLang, "fr");
    EXPECT_EQ(builds, 2);
}

TEST_F(SaveManagerTest, AnUnloadableSaveIsKeptAsideAndTheGameStartsFresh) {
    const fs::path file = SaveManager::SaveFilePath();
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before LoadGame opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    manager_->LoadGame();
    EXPECT_EQ(manager_->_totalCupcakes, 0);
    EXPECT_FALSE(fs::exists(file));
    // The suffix is the device clock's time: 2025-01-31 10:15:00 becomes 20250131-101500.
    const fs::path kept = folder_ / "Save.dat.unreadable-20250131-101500";
    ASSERT_TRUE(fs::exists(kept));
    EXPECT_EQ(fs::file_size(kept), bytes.size());
    // The start-up sequence then writes a new player's save beside the kept one.
    manager_->SaveGame();
    EXPECT_EQ(File().cupcakes, 0);
    EXPECT_TRUE(fs::exists(kept));
}

// Values that would lock a child out, or lose their progress, are brought into range one by one; the rest
// of the save loads as it is.
TEST_F(SaveManagerTest, OddValuesAreRepairedAndTheRestOfTheProgressKept) {
    // `change` spoils a sound record, `expect` checks the loaded manager, and `logged` is a piece
    // of text the repair must leave in the log.
    struct Case {
        const char* name;
        std::function<void(SaveData&)> change;
        std::function<void(const SaveManager&)> expect;
        const char* logged;
    } cases[] = {
        {"hearts far below zero", [](SaveData& s) { s._heartsCount = -2147483360; },
         [](const SaveManager& m) { EXPECT_EQ(m._heartsCount, 0); }, "_heartsCount -2147483360"},
        {"hearts above ten", [](SaveData& s) { s._heartsCount = 11; },
         [](const SaveManager& m) { EXPECT_EQ(m._heartsCount, 10); }, "_heartsCount 11"},
        {"every level padlocked", [](SaveData& s) { s.maxLevelUnlocked = -1; },
         [](const SaveManager& m) { EXPECT_EQ(m._maxLevelUnlocked, 1); }, "maxLevelUnlocked -1"},
        {"levels past the last", [](SaveData& s) { s.maxLevelUnlocked = 99; s.lastLevelUnlockedStars = 37; },
         [](const SaveManager& m) {
             // Both 99 and 37 come down to 36, one past the 35 named levels; a finished game holds
             // that value legitimately.
             EXPECT_EQ(m._maxLevelUnlocked, 36);
             EXPECT_EQ(m._lastLevelUnlockedStars, 36);
         },
         "maxLevelUnlocked 99"},
        {"a negative balance", [](SaveData& s) { s.cupcakes = -5; },
         [](const SaveManager& m) { EXPECT_EQ(m._totalCupcakes, 0); }, "cupcakes -5"},
        {"a level missing",
         [](SaveData& s) { s.levelObjectifs.erase(s.levelObjectifs.begin() + 1); },
         [](const SaveManager& m) { EXPECT_EQ(m._levelObjectifs.at("M1N2"), std::vector<bool>(3, false)); },
         "no level M1N2"},
        {"flags missing and extra",
         [](SaveData& s) {
             // One flag is padded with false to three, while the four flags on the next line are
             // cut to their first three.
             s.levelObjectifs[2].second = {true};
             s.levelObjectifs[3].second = {true, false, true, true};
         },
         [](const SaveManager& m) {
             EXPECT_EQ(m._levelObjectifs.at("M1N3"), (std::vector<bool>{true, false, false}));
             EXPECT_EQ(m._levelObjectifs.at("M1N4"), (std::vector<bool>{true, false, true}));
         },
         "1 flags for M1N3"},
        {"an unknown level", [](SaveData& s) { s.levelObjectifs.emplace_back("M9N99", std::vector<bool>{true}); },
         [](const SaveManager& m) { EXPECT_FALSE(m._levelObjectifs.contains("M9N99")); }, "\"M9N99\""},
        {"short and long level lists",
         [](SaveData& s) {
             // Leaves indices 0 to 5, so the 5100 at index 5 must survive while index 6 is filled
             // with 0. The list of 50 is cut to 36, and the emptied one loses the gift the shared
             // record had at index 3.
             s.personalHighScoreOftheLevel.resize(6);
             s.personalTimeOftheLevel.resize(50, 3);
             s.giftParLevelCollected.clear();
         },
         [](const SaveManager& m) {
             EXPECT_EQ(m._personalHighScoreOftheLevel[5], 5100);
             EXPECT_EQ(m._personalHighScoreOftheLevel[6], 0);
             EXPECT_EQ(m._personalTimeOftheLevel.size(), 36u);
             EXPECT_FALSE(m._giftParLevelCollected[3]);
         },
         "giftParLevelCollected has 0 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new manager, or a value loaded by the case before could satisfy this
        // one.
        Make();
        SaveData record = SaveData::NewGame(kStart, "en");
        record.cupcakes = 4321;
        record.maxLevelUnlocked = 7;
        record._heartsCount = 6;
        // Level M1N5, which no case changes. When M1N2 is erased it moves from index 4 to 3, so
        // finding its flags by code shows that levels are matched by name and not by position.
        record.levelObjectifs[4].second = {true, true, false};
        record.personalHighScoreOftheLevel[5] = 5100;
        record.giftParLevelCollected[3] = true;
        c.change(record);
        ASSERT_TRUE(SaveFile::Write(SaveManager::SaveFilePath(), record));
        // Drops what earlier cases and the rebuilding logged, so a match below comes from this
        // load.
        engine::Log::ClearCapture();
        manager_->LoadGame();
        c.expect(*manager_);
        EXPECT_NE(engine::Log::Captured().find("The save was repaired: "), std::string::npos);
        EXPECT_NE(engine::Log::Captured().find(c.logged), std::string::npos) << engine::Log::Captured();
        EXPECT_TRUE(fs::exists(SaveManager::SaveFilePath())) << "a repairable save was set aside";
        // Skipped for the case that changes the balance itself; its own check covers that.
        if (record.cupcakes == 4321) EXPECT_EQ(manager_->_totalCupcakes, 4321);
        EXPECT_EQ(manager_->_levelObjectifs.at("M1N5"), (std::vector<bool>{true, true, false}));
        // The repaired save writes as a sound one.
        manager_->SaveGame();
        EXPECT_EQ(File().CheckInvariants(), "");
    }
}

// Guards the upper ends of the ranges: 36, 36 and 10 are allowed values. Repair() returns what it
// had to change, so an empty result means the record was left alone.
TEST_F(SaveManagerTest, AFinishedGameIsNotRepaired) {
    SaveData record = SaveData::NewGame(kStart, "en");
    record.maxLevelUnlocked = 36;  // the last level won
    record.lastLevelUnlockedStars = 36;
    record._heartsCount = 10;
    EXPECT_TRUE(record.Repair().empty());
}

TEST_F(SaveManagerTest, CupcakeCreditsStopAtTheLimitsInsteadOfWrapping) {
    manager_->_totalCupcakes = 2147483000;
    // The sum would be 2147484000, which is 353 above the largest 32-bit signed value, so the
    // balance stops at that value.
    manager_->AddCupcakes(1000);
    EXPECT_EQ(manager_->_totalCupcakes, 2147483647);
    manager_->AddCupcakes(2147483647);
    EXPECT_EQ(manager_->_totalCupcakes, 2147483647);
    manager_->_totalCupcakes = 10;
    // 10 - 25 would be -15; the balance stops at zero, and the next credit counts up from there.
    manager_->AddCupcakes(-25);
    EXPECT_EQ(manager_->_totalCupcakes, 0);
    manager_->AddCupcakes(5);
    EXPECT_EQ(manager_->_totalCupcakes, 5);
}

// Covers a Save.dat that is a symbolic link to a file in another folder.
TEST_F(SaveManagerTest, ALinkedSaveLoadsAndKeepsBeingSaved) {
    fs::create_directories(folder_ / "elsewhere");
    SaveData record = SaveData::NewGame(kStart, "en");
    record.cupcakes = 250;
    ASSERT_TRUE(SaveFile::Write(folder_ / "elsewhere" / "Save.dat", record));
    fs::create_symlink(folder_ / "elsewhere" / "Save.dat", SaveManager::SaveFilePath());
    game::LoadSaveAtStartUp();
    EXPECT_EQ(manager_->_totalCupcakes, 250);
    manager_->_totalCupcakes = 300;
    manager_->SaveGame();
    EXPECT_FALSE(manager_->SaveFailed());
    EXPECT_EQ(SaveFile::Read(folder_ / "elsewhere" / "Save.dat").data->cupcakes, 300);
    // Renaming a finished temporary file over the link would replace it with an ordinary file; the
    // save has to reach the target and leave the link alone.
    EXPECT_TRUE(fs::is_symlink(SaveManager::SaveFilePath()));

    // A link into a folder that is not there: a new player, whose saves fail, and the game is told so.
    fs::remove(SaveManager::SaveFilePath());
    fs::create_symlink(folder_ / "gone" / "Save.dat", SaveManager::SaveFilePath());
    Make();
    game::LoadSaveAtStartUp();
    EXPECT_EQ(manager_->_totalCupcakes, 0);
    EXPECT_TRUE(manager_->SaveFailed());
    // is_symlink looks at the link, whereas fs::exists follows it and would answer false for a
    // missing target.
    EXPECT_TRUE(fs::is_symlink(SaveManager::SaveFilePath())) << "the link was set aside";
}

TEST_F(SaveManagerTest, StartUpClearsTheTemporariesOfCutOffSaves) {
    // A directory under the temporary name, so clearing it takes more than deleting a plain file;
    // the next line adds a file with a suffix.
    fs::create_directories(folder_ / "Save.dat.tmp");
    std::ofstream(folder_ / "Save.dat.tmp-a1b2c3") << "half a save";
    game::LoadSaveAtStartUp();
    EXPECT_FALSE(manager_->SaveFailed());
    EXPECT_FALSE(fs::exists(folder_ / "Save.dat.tmp"));
    EXPECT_FALSE(fs::exists(folder_ / "Save.dat.tmp-a1b2c3"));
    EXPECT_EQ(File().CheckInvariants(), "");
}
