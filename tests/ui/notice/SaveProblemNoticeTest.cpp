/*
 * Checks that a failed save is announced once, in the player's language, and that the notice
 * outlives a scene change. The fixture gives the save a temporary folder of its own and puts the
 * notice in the persistent scene, and the test makes saving fail by blocking the file's path.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/ui/Label.h"
#include "i18n/Lang.h"
#include "progress/SaveManager.h"
#include "scenes/InformationContainer.h"
#include "ui/notice/SaveProblemNotice.h"

namespace fs = std::filesystem;

namespace {

class SaveProblemNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine_ = std::make_unique<engine::Engine>();
        // The process number keeps test programs running side by side out of each other's folder.
        folder_ = fs::temp_directory_path() / ("cupcake-notice-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        engine::DataFolder::Set(folder_);
        engine::Log::SetQuiet(true);
        Lang::Init();
        Lang::currentLang = "fr";
        engine_->RegisterScene("A", [](engine::Scene& scene) { scene.CreateObject("Main Camera"); });
        engine_->RegisterScene("B", [](engine::Scene& scene) { scene.CreateObject("Main Camera"); });
        engine_->LoadScene("A");
        game::MakeInformationContainer(engine_->ActiveScene());
        root_ = SaveProblemNotice::Create(engine_->PersistentScene());
        notice_ = root_->GetComponent<SaveProblemNotice>();
    }
    void TearDown() override {
        // The engine goes first, so its objects are destroyed while their folder still exists.
        engine_.reset();
        Lang::currentLang = "en";
        engine::Log::SetQuiet(false);
        fs::remove_all(folder_);
    }

    engine::GameObject* Banner() const { return root_->transform().Find("Banner")->gameObject(); }
    void Run(double seconds) {
        // Runs at least the time asked: ten steps of 0.1 add up to just under 1, so Run(1) makes
        // eleven frames.
        for (double t = 0; t < seconds; t += 0.1) engine_->Frame(0.1);
    }

    std::unique_ptr<engine::Engine> engine_;
    fs::path folder_;
    engine::GameObject* root_ = nullptr;
    SaveProblemNotice* notice_ = nullptr;
};

}  // namespace

TEST_F(SaveProblemNoticeTest, ToldOnceInThePlayersLanguageOverAnySceneAndTheGameGoesOn) {
    SaveManager* save = SaveManager::singleton;
    ASSERT_NE(save, nullptr);
    save->SaveGame();
    Run(1);
    EXPECT_FALSE(Banner()->ActiveSelf()) << "shown while saves work";

    // The save cannot be written: it is a folder.
    fs::remove(SaveManager::SaveFilePath());
    fs::create_directory(SaveManager::SaveFilePath());
    save->SaveGame();
    engine_->Frame(0.1);
    ASSERT_TRUE(Banner()->ActiveSelf());
    const auto* label = root_->transform().Find("Banner/Message")->gameObject()->GetComponent<engine::ui::Label>();
    EXPECT_EQ(label->text, Lang::fr.at("ProgressNotSaved"));

    // It stays over a scene change, then goes, and later failures do not bring it back.
    engine_->LoadScene("B");
    // The banner has been up for about 2.1 s by the check below, so kShownSeconds has to be longer
    // than that.
    Run(2);
    EXPECT_TRUE(Banner()->ActiveSelf());
    Run(SaveProblemNotice::kShownSeconds);
    EXPECT_FALSE(Banner()->ActiveSelf());
    save->SaveGame();
    Run(1);
    EXPECT_FALSE(Banner()->ActiveSelf());
    // The failure itself still stands; only the notice is not repeated.
    EXPECT_TRUE(save->SaveFailed());
}
