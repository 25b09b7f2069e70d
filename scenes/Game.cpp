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
#include "gameplay/InputManager.h"
#include "gameplay/Player.h"
#include "i18n/Lang.h"
#include "level/LevelLoader.h"
#include "level/Main.h"
#include "level/ObjectiveManager.h"
#include "level/R.h"
#include "progress/AllUnlockableElements.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveData.h"
#include "progress/SaveManager.h"
#include "scenes/GalleryScene.h"
#include "scenes/InformationContainer.h"
#include "scenes/LevelBuilder.h"
#include "scenes/WidgetGalleryScene.h"
#include "ui/notice/SaveProblemNotice.h"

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
    engine::SceneManager::Register("Gallery", BuildGalleryScene);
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
    // The persistent object start-up would have made, with the save read as start-up reads it.
    engine::Engine& engine = engine::Engine::Current();
    // Menus (the hearts on the map among them) ask for texts from their first frame, before any level has
    // read the tables.
    if (!Lang::Initialised()) Lang::Init();
    if (!engine.Find("InformationContainer")) {
        MakeInformationContainer(engine.ActiveScene());
        LoadSaveAtStartUp();
    }
    // A level opened directly is numbered as the map numbers it (its place in play order).
    const std::string& code = fileLevel ? fileLevel->code : options.level;
    if (!code.empty()) {
        const auto& codes = SaveData::LevelCodes();
        if (auto it = std::find(codes.begin(), codes.end(), code); it != codes.end()) {
            if (auto* info = engine.FindObjectOfType<PersonalisationInformation>()) {
                info->_levelID = static_cast<std::int32_t>(it - codes.begin()) + 1;
                info->_lastLevelPlayedID = info->_levelID;
            }
        }
    }
    // The input hub, which start-up makes persistent beside it.
    if (!InputManager::instance) engine.PersistentScene().CreateObject("InputManager")->AddComponent<InputManager>();
    if (!engine.PersistentScene().Find("SaveProblemNotice")) SaveProblemNotice::Create(engine.PersistentScene());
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
            for (const auto& o : r->objManager->objectives) objectives.push_back(o && o->completed);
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
