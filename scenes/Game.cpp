#include "scenes/Game.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolder.h"
#include "frontend/LevelSelectionStandIn.h"
#include "gameplay/Player.h"
#include "level/LevelLoader.h"
#include "level/Main.h"
#include "level/R.h"
#include "level/standin/MusicSoundStandIn.h"
#include "level/standin/ObjectiveManagerStandIn.h"
#include "level/standin/ObjectiveStandIn.h"
#include "progress/AllUnlockableElements.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveManager.h"
#include "scenes/LevelBuilder.h"
#include "scenes/WidgetGalleryScene.h"

namespace game {
namespace {

constexpr const char* kStartScene = "LogoOnApplicationStart";

// Content level files that could not be read, by the code their file name gives.
std::map<std::string, std::string> brokenLevels;
std::optional<LevelData> fileLevel;

void RegisterLevel(const LevelData& level) {
    engine::SceneManager::Register(level.code,
                                   [level](engine::Scene& scene) { LevelBuilder::Build(scene, level); });
}

void RegisterContentLevels() {
    brokenLevels.clear();
    const std::filesystem::path folder = engine::ContentPath() / "levels";
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::string error;
        std::optional<LevelData> level = LevelLoader::Load(file, &error);
        const std::string stem = file.stem().string();
        if (level && level->code != stem)
            error = file.string() + ": code: expected \"" + stem + "\", the file's name, not \"" +
                    level->code + "\"";
        if (!error.empty()) {
            engine::Log::Error(error);
            brokenLevels[stem] = error;
            continue;
        }
        RegisterLevel(*level);
    }
}

}  // namespace

void RegisterScenes() {
    // Menu scenes arrive with their features; until then the start-up scene is an empty stage.
    engine::SceneManager::Register(kStartScene,
                                   [](engine::Scene& scene) { scene.CreateObject("Main Camera"); });
    LevelSelectionStandIn::Register();
    engine::SceneManager::Register("WidgetGallery", BuildWidgetGallery);
    RegisterContentLevels();
}

std::string Validate(const LaunchOptions& options) {
    if (!options.scene.empty() && !engine::SceneManager::Has(options.scene))
        return "unknown scene '" + options.scene + "'";
    if (!options.level.empty()) {
        if (auto broken = brokenLevels.find(options.level); broken != brokenLevels.end())
            return broken->second;
        if (!engine::SceneManager::Has(options.level)) return "unknown level '" + options.level + "'";
    }
    fileLevel.reset();
    if (!options.levelFile.empty()) {
        std::string error;
        fileLevel = LevelLoader::Load(options.levelFile, &error);
        if (!fileLevel) return error;
    }
    return {};
}

std::string Prepare(const LaunchOptions& options) {
    // The persistent object start-up would have made, with the parts of it a level reads.
    engine::Engine& engine = engine::Engine::Current();
    if (!engine.Find("InformationContainer")) {
        engine::GameObject* container = engine.PersistentScene().CreateObject("InformationContainer");
        container->AddComponent<PersonalisationInformation>();
        auto* save = container->AddComponent<SaveManager>();
        auto* catalogue = container->AddComponent<AllUnlockableElements>();
        container->AddComponent<MusicSoundStandIn>();
        catalogue->Init();
        save->InitSave();
        save->LoadGame();
    }
    if (fileLevel) {
        RegisterLevel(*fileLevel);
        return fileLevel->code;
    }
    if (!options.level.empty()) return options.level;
    if (!options.scene.empty()) return options.scene;
    return kStartScene;
}

std::string Outcome() {
    R* r = R::get;
    if (!r || !r->main) return {};
    if (r->main->hasEnded) return "win";
    if (r->player && r->player->hasCrashed) return "crash";
    return "running";
}

void DescribeRun(nlohmann::json& result) {
    const std::string outcome = Outcome();
    R* r = R::get;
    if (outcome.empty() || !r) {
        result["level"] = nullptr;
        result["outcome"] = "running";
    } else {
        const Main& main = *r->main;
        result["level"] = engine::Engine::Current().ActiveScene().Name();
        result["outcome"] = outcome;
        result["timerLevel"] = main.timerLevel;
        result["finalTimerLevel"] = main.finalTimerLevel;
        result["hiddenScore"] = main.hiddenScore;
        result["totalScore"] = main.totalScore;
        result["totalCupcake"] = main.totalCupcake;
        nlohmann::json objectives = nlohmann::json::array();
        if (r->objManager)
            for (const ObjectiveStandIn* o : r->objManager->objectives) objectives.push_back(o->completed);
        result["objectives"] = objectives;
        if (const Player* p = r->player.Get()) {
            const glm::vec3 at = p->transform().Position();
            result["player"] = {{"x", at.x},
                                {"y", at.y},
                                {"z", at.z},
                                {"state", p->state},
                                {"speedHorizontal", p->speedHorizontal}};
        }
    }
    if (const SaveManager* save = SaveManager::singleton)
        result["save"] = {{"cupcakes", save->_totalCupcakes},
                          {"maxLevelUnlocked", save->_maxLevelUnlocked},
                          {"heartsCount", save->_heartsCount}};
}

}  // namespace game
