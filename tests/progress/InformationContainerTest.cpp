/*
 * Runs the start-up container inside a real engine and checks it across a fresh game, scene
 * reloads, a restart and a development key. The container carries the player's choices, the save
 * manager and the unlock catalogue; loading and saving move their state to and from a file in the
 * data folder. Ending a run destroys the engine and everything in it but leaves the folder, so
 * what the next run shows after loading must have come through the save. The save manager is also
 * reached through a static singleton, which has to follow the one surviving container.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/AnalyticsClient.h"
#include "engine/platform/DataFolder.h"
#include "i18n/Lang.h"
#include "progress/AllUnlockableElements.h"
#include "progress/DevelopmentShortcut.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveFile.h"
#include "progress/SaveManager.h"
#include "scenes/InformationContainer.h"
#include "services/AdsFunctions.h"
#include "services/AnalyticsData.h"
#include "services/CustomTracking.h"

using engine::AnalyticsParameters;
using engine::DateTime;
namespace fs = std::filesystem;

namespace {

const DateTime kStart = *DateTime::Parse("2025-03-02T08:00:00");

// Keeps events in memory in the order they were sent, so tests can count them by name and read
// their parameters.
struct RecordingClient : engine::AnalyticsClient {
    struct Sent {
        std::string name;
        AnalyticsParameters parameters;
    };
    std::vector<Sent> sent;
    bool SendCustomEvent(const std::string& name, const AnalyticsParameters& parameters) override {
        sent.push_back({name, parameters});
        // Reports success, so the sender sees the event as delivered.
        return true;
    }
    std::vector<Sent> Named(const std::string& name) const {
        std::vector<Sent> out;
        for (const Sent& s : sent)
            if (s.name == name) out.push_back(s);
        return out;
    }
};

// Asks for a reload of the start-up scene from inside its first frame.
struct ReloadOnce : engine::Component {
    bool done = false;
    void Update() override {
        // The flag is set before the load is requested, and exchange returns its old value, so the
        // first Update asks for the scene and later ones do nothing.
        if (!std::exchange(done, true)) engine::SceneManager::LoadScene("LogoOnApplicationStart");
    }
};

// One program run: an engine, the container as start-up makes it, and a recording analytics client. The data
// folder outlives runs so that a restart finds the save.
class InformationContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Test name and process id together give each test its own folder, even when several test
        // programs run in parallel.
        folder_ = fs::temp_directory_path() /
                  ("cupcake-container-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(::getpid()));
        fs::remove_all(folder_);
        engine::DataFolder::Set(folder_);
        engine::DeviceClock::SetStart(kStart);
        Lang::currentLang = "en";
        AnalyticsData::Reset();
        engine::Log::SetQuiet(true);
        engine::Log::SetCapture(true);
        engine::Log::ClearCapture();
        // Comes last, so the container is created with the folder, clock, language and log capture
        // already in place.
        StartRun();
    }

    void TearDown() override {
        // The run ends before the clock and folder are reset, so no component is still alive when
        // the state around it is taken away.
        EndRun();
        // The key callback is static and may capture a local of the test body by reference. That
        // local is gone by now, so the callback must not stay for another test.
        DevelopmentShortcut::tKeyPressed = nullptr;
        engine::DeviceClock::UseSystemClock();
        engine::Log::SetCapture(false);
        engine::Log::SetQuiet(false);
        Lang::currentLang = "en";
        fs::remove_all(folder_);
    }

    // Also serves as the second half of a restart: after EndRun it builds a new engine, client and
    // container over the same data folder.
    void StartRun() {
        engine::Time::Reset();
        engine_ = std::make_unique<engine::Engine>();
        analytics_ = std::make_unique<RecordingClient>();
        game::MakeInformationContainer(engine_->ActiveScene());
        Take();
    }

    // The engine is destroyed first, so the client outlives its components. Leaving this to the
    // members' destructors would reverse the order, because analytics_ is declared after engine_
    // and would go first.
    void EndRun() {
        engine_.reset();
        analytics_.reset();
    }

    // Fetches the container and its components anew for each run. The pointers are borrowed from
    // the engine, so those of an earlier run are invalid once EndRun has been called.
    void Take() {
        container_ = engine_->Find("InformationContainer");
        ASSERT_NE(container_, nullptr);
        info_ = container_->GetComponent<PersonalisationInformation>();
        manager_ = container_->GetComponent<SaveManager>();
        catalogue_ = container_->GetComponent<AllUnlockableElements>();
    }

    // Counts in both scenes, because a new container starts in the active scene and the surviving
    // one lives in the persistent scene. Objects marked destroyed may still be listed and are
    // skipped.
    int LiveContainers() const {
        int count = 0;
        for (engine::Scene* scene : {&engine_->ActiveScene(), &engine_->PersistentScene()})
            for (const auto& go : scene->Objects())
                if (go->name == "InformationContainer" && !go->IsDestroyed()) ++count;
        return count;
    }

    fs::path folder_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<RecordingClient> analytics_;
    engine::GameObject* container_ = nullptr;
    PersonalisationInformation* info_ = nullptr;
    SaveManager* manager_ = nullptr;
    AllUnlockableElements* catalogue_ = nullptr;
};

std::vector<std::string> Names(const std::vector<AllUnlockableElements::Trick>& tricks) {
    std::vector<std::string> names;
    for (const auto& t : tricks) names.push_back(t._trickName);
    return names;
}

}  // namespace

TEST_F(InformationContainerTest, AFreshGameHasTheNewPlayersChoicesCatalogueAndLevelTable) {
    // The container was made in the active scene and has moved itself to the persistent one, which
    // lets it outlast scene loads.
    EXPECT_EQ(container_->scene(), &engine_->PersistentScene());
    EXPECT_NE(container_->GetComponent<CustomTracking>(), nullptr);
    EXPECT_NE(container_->GetComponent<AdsFunctions>(), nullptr);
#ifdef NDEBUG
    EXPECT_EQ(container_->GetComponent<DevelopmentShortcut>(), nullptr);
#else
    EXPECT_NE(container_->GetComponent<DevelopmentShortcut>(), nullptr);
#endif
    EXPECT_EQ(info_->_playerSelectedPath, "Rufus");
    EXPECT_EQ(info_->_skateSelectedPath, "skate");
    EXPECT_EQ(info_->_hatSelectedPath, "No_hat");
    EXPECT_EQ(Names(info_->_listOfTricksSelected), (std::vector<std::string>{"Kickflip", "PopShoveIt"}));
    // The selection holds whole trick records, not just names, so animation and price must have
    // been filled in too.
    EXPECT_EQ(info_->_listOfTricksSelected[0]._skateTrick, "1");
    EXPECT_EQ(info_->_listOfTricksSelected[1]._itemPrice, 150);

    // Built on creation: the catalogue, then the level table.
    EXPECT_EQ(SaveManager::singleton, manager_);
    EXPECT_EQ(catalogue_->_listOfCharacters.size(), 21u);
    EXPECT_EQ(manager_->_levelObjectifs.size(), 35u);
    engine_->Frame(0.02);
    // Each selected trick must also be in the catalogue's unlocked list, or the player would start
    // with a trick that counts as locked.
    for (const auto& trick : info_->_listOfTricksSelected) {
        EXPECT_TRUE(std::find(catalogue_->_unlockedTricks.begin(), catalogue_->_unlockedTricks.end(),
                              trick._trickName) != catalogue_->_unlockedTricks.end());
    }

    // The start-up's save of a new player: the catalogue's default lists and the selection.
    game::LoadSaveAtStartUp();
    // No save existed, so the file read here was written by the start-up load itself. It is read
    // back from disk and not from the manager, which shows what was really stored.
    const auto read = SaveFile::Read(SaveManager::SaveFilePath());
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.data->_unlockedCharacters, std::vector<std::string>{"Rufus"});
    EXPECT_EQ(read.data->_unlockedSkates, std::vector<std::string>{"skate"});
    EXPECT_EQ(read.data->_unlockedHats, std::vector<std::string>{"No_hat"});
    EXPECT_EQ(read.data->_unlockedTricks, (std::vector<std::string>{"Kickflip", "PopShoveIt"}));
    EXPECT_EQ(read.data->listOfTricksSelected, info_->_listOfTricksSelected);
    EXPECT_EQ(read.data->CheckInvariants(), "");
}

TEST_F(InformationContainerTest, AReloadedStartSceneBringsADuplicateThatDestroysItself) {
    int builds = 0;
    // The scene makes a container each time it is built, as the real start-up scene does. With the
    // one from StartRun already alive, even the first load brings a duplicate.
    engine_->RegisterScene("LogoOnApplicationStart", [&](engine::Scene& scene) {
        ++builds;
        game::MakeInformationContainer(scene);
        scene.CreateObject("Main Camera");
    });
    engine_->LoadScene("LogoOnApplicationStart");
    engine_->Frame(0.02);
    ASSERT_EQ(builds, 1);
    // A weak handle turns empty if its object is destroyed, so it can tell the original surviving
    // from a copy taking its place.
    const engine::Weak<engine::GameObject> first(container_);
    EXPECT_EQ(LiveContainers(), 1);

    // These values differ from those of a new container, so a copy that took over or reset the
    // shared state would be noticed below.
    manager_->_totalCupcakes = 42;
    manager_->_levelObjectifs["M1N4"][1] = true;
    info_->_playerSelectedPath = "Nessa";
    info_->_levelID = 7;
    catalogue_->_unlockedHats.push_back("christmas_hat");
    engine::Log::ClearCapture();

    // Once outside a frame, once asked for during one (as a language switch of the load does).
    engine_->LoadScene("LogoOnApplicationStart");
    engine_->Frame(0.02);
    // The reloader goes into the persistent scene, so the load it asks for doesn't remove it along
    // with the active scene.
    engine_->PersistentScene().CreateObject("Reloader")->AddComponent<ReloadOnce>();
    engine_->Frame(0.02);
    engine_->Frame(0.02);
    // Three builds: the first load, the one outside a frame and the one requested from Update.
    ASSERT_EQ(builds, 3);

    EXPECT_EQ(LiveContainers(), 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(engine::GameObject::Find("InformationContainer"), first.Get());
    EXPECT_EQ(SaveManager::singleton, manager_);
    EXPECT_EQ(manager_->_totalCupcakes, 42);
    EXPECT_TRUE(manager_->_levelObjectifs["M1N4"][1]);
    EXPECT_EQ(manager_->_personalHighScoreOftheLevel.size(), 36u);
    EXPECT_EQ(info_->_playerSelectedPath, "Nessa");
    EXPECT_EQ(info_->_levelID, 7);
    EXPECT_EQ(catalogue_->_unlockedHats, (std::vector<std::string>{"No_hat", "christmas_hat"}));
    // The copies did nothing: no level table built, no balance logged, no second opening reported.
    EXPECT_EQ(engine::Log::Captured().find("Number of levels initialised"), std::string::npos);
    EXPECT_EQ(engine::Log::Captured().find("Cupcakes: "), std::string::npos);
    // The client was never cleared, so this single event is the original container's own, sent in
    // the first frame.
    EXPECT_EQ(analytics_->Named("Start Data").size(), 1u);

    // A second container made outside any scene goes the same way.
    game::MakeInformationContainer(engine_->ActiveScene());
    EXPECT_EQ(LiveContainers(), 1);
    EXPECT_EQ(SaveManager::singleton, manager_);
}

TEST_F(InformationContainerTest, ProgressSurvivesARestart) {
    // The restart test first loads as start-up does, then changes state in all three components,
    // since one save gathers from the manager, the choices and the catalogue.
    game::LoadSaveAtStartUp();
    engine_->Frame(0.02);
    manager_->_levelObjectifs["M1N1"] = {true, true, false};
    manager_->_levelObjectifs["M4N05"] = {false, false, true};
    manager_->_totalCupcakes = 777;
    manager_->_maxLevelUnlocked = 3;
    manager_->_personalHighScoreOftheLevel[2] = 4200;
    manager_->_heartsCount = 6;
    manager_->_gameMode = "easy";
    info_->_hatSelectedPath = "christmas_hat";
    info_->_enableFXSounds = false;
    catalogue_->_unlockedHats.push_back("christmas_hat");
    catalogue_->_unlockedTricks.push_back("Yoga");
    // The trick is copied from the catalogue and its name is unlocked in the line above, so the
    // selection stays within the unlocked tricks.
    info_->_listOfTricksSelected.push_back(catalogue_->_listOfTricks[10]);  // "Yoga"
    manager_->SaveGame();

    EndRun();
    // The singleton must be cleared with its container, or the next run's manager would be taken
    // for a duplicate.
    EXPECT_EQ(SaveManager::singleton, nullptr);
    StartRun();
    // Before loading, the new run shows a new player's values. The 777 cupcakes and the hat seen
    // afterwards can therefore come from nowhere but the file.
    EXPECT_EQ(manager_->_totalCupcakes, 0);
    EXPECT_EQ(info_->_hatSelectedPath, "No_hat");
    game::LoadSaveAtStartUp();

    EXPECT_EQ(manager_->_levelObjectifs["M1N1"], (std::vector<bool>{true, true, false}));
    EXPECT_EQ(manager_->_levelObjectifs["M4N05"], (std::vector<bool>{false, false, true}));
    EXPECT_EQ(manager_->_totalCupcakes, 777);
    EXPECT_EQ(manager_->_maxLevelUnlocked, 3);
    EXPECT_EQ(manager_->_personalHighScoreOftheLevel[2], 4200);
    EXPECT_EQ(manager_->_heartsCount, 6);
    EXPECT_EQ(manager_->_gameMode, "easy");
    EXPECT_TRUE(manager_->_neverHavePlayedGame);
    EXPECT_EQ(info_->_hatSelectedPath, "christmas_hat");
    EXPECT_FALSE(info_->_enableFXSounds);
    // The selection keeps its order: the two defaults, then Yoga, which was added last.
    EXPECT_EQ(Names(info_->_listOfTricksSelected),
              (std::vector<std::string>{"Kickflip", "PopShoveIt", "Yoga"}));
    EXPECT_EQ(catalogue_->_unlockedHats, (std::vector<std::string>{"No_hat", "christmas_hat"}));

    // The opening is reported at the first frame, with what the save held.
    engine_->Frame(0.02);
    // StartRun made a new client, so the event sent in the first run isn't counted here.
    const auto opened = analytics_->Named("Start Data");
    ASSERT_EQ(opened.size(), 1u);
    // Parameters are read by index, so their order matters: 0 is the highest unlocked level, 1 the
    // cupcakes and 3 the selected hat.
    EXPECT_EQ(opened[0].parameters[0].second, engine::AnalyticsValue(3));
    EXPECT_EQ(opened[0].parameters[1].second, engine::AnalyticsValue(777));
    EXPECT_EQ(opened[0].parameters[3].second, engine::AnalyticsValue(std::string("christmas_hat")));
}

TEST_F(InformationContainerTest, OddSavesBeforeTheFirstScene) {
    // An empty saved trick selection would leave the skater nothing to perform.
    SaveData record = SaveData::NewGame(kStart, "fr");
    // The rest of the record stays valid, so the test shows that an empty selection is replaced by
    // the two default tricks while the 12 cupcakes are still loaded.
    record.listOfTricksSelected.clear();
    record.cupcakes = 12;
    ASSERT_TRUE(SaveFile::Write(SaveManager::SaveFilePath(), record));
    game::LoadSaveAtStartUp();
    EXPECT_EQ(manager_->_totalCupcakes, 12);
    EXPECT_EQ(Names(info_->_listOfTricksSelected), (std::vector<std::string>{"Kickflip", "PopShoveIt"}));
    // The saved language is taken; with no scene open yet there is nothing to reload.
    EXPECT_EQ(Lang::currentLang, "fr");
    EXPECT_EQ(engine::Log::Captured().find("couldn't be loaded"), std::string::npos);
    EXPECT_EQ(engine_->ActiveScene().Name(), "");
}

TEST_F(InformationContainerTest, TheTKeyDeletesTheSaveAndOpensTheMap) {
    int mapBuilds = 0;
    engine_->RegisterScene("LevelSelection", [&](engine::Scene&) { ++mapBuilds; });
    // Builds with NDEBUG leave the shortcut off the container, so it is added here and the test
    // runs the same in both kinds of build.
    if (!container_->GetComponent<DevelopmentShortcut>()) container_->AddComponent<DevelopmentShortcut>();
    game::LoadSaveAtStartUp();
    // The save has to exist first, otherwise its absence at the end would prove nothing.
    ASSERT_TRUE(fs::exists(SaveManager::SaveFilePath()));

    bool pressed = false;
    // Exchange hands out the press once and clears it, like a key that went down in a single
    // frame. Later polls see no press.
    DevelopmentShortcut::tKeyPressed = [&] { return std::exchange(pressed, false); };
    // A frame without the key must leave the save and the scene alone.
    engine_->Frame(0.02);
    EXPECT_TRUE(fs::exists(SaveManager::SaveFilePath()));
    EXPECT_EQ(mapBuilds, 0);
    pressed = true;
    // One frame with the key down is enough for both effects: the save is deleted and the map
    // scene is built and active by the time Frame returns.
    engine_->Frame(0.02);
    EXPECT_FALSE(fs::exists(SaveManager::SaveFilePath()));
    EXPECT_EQ(mapBuilds, 1);
    EXPECT_EQ(engine_->ActiveScene().Name(), "LevelSelection");
}
