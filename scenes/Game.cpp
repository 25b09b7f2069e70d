/*
 * Maps scene names to the functions that build them, turns launch options into the scene to open,
 * and reports the state of a run as JSON. RegisterScenes comes first, since Validate looks names
 * up among the registered scenes and content files. Validate also parses a level file into
 * fileLevel, which Prepare then registers and opens, so Prepare has to follow it. Prepare sets up
 * the persistent objects and returns a scene name without loading it. Outcome, DescribeRun and
 * Downloading read the live engine objects and can be asked at different points of a run.
 */
#include "scenes/Game.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolder.h"
#include "frontend/BundleLevelOpener.h"
#include "frontend/BundleSettings.h"
#include "frontend/LoadScenes.h"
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
#include "scenes/CreditsScene.h"
#include "scenes/GalleryScene.h"
#include "scenes/InformationContainer.h"
#include "scenes/ComfortSettingsScene.h"
#include "scenes/ControlsScene.h"
#include "scenes/LeaderBoardScene.h"
#include "scenes/LevelBuilder.h"
#include "scenes/LevelSelectionBuilder.h"
#include "scenes/SelectionScene.h"
#include "scenes/Skate1Scene.h"
#include "scenes/StartUpScenes.h"
#include "scenes/LotoSceneBuilder.h"
#include "scenes/WidgetGalleryScene.h"
#include "services/NotificationTest.h"
#include "ui/notice/SaveProblemNotice.h"

namespace game {
namespace {

constexpr const char* kStartScene = "LogoOnApplicationStart";
constexpr const char* kLevelMap = "LevelSelection";

// The content levels by code (their file names); each is read when its scene is built or when the command
// line names it, never all at start.
std::map<std::string, std::filesystem::path> contentLevels;
// The level given as a file: filled by Validate and used by Prepare, so the file is not parsed
// twice.
std::optional<LevelData> fileLevel;

// The lambda holds its own copy of the level, so the scene can be built again after the caller's
// data is gone.
void RegisterLevel(const LevelData& level) {
    engine::SceneManager::Register(level.code,
                                   [level](engine::Scene& scene) { LevelBuilder::Build(scene, level); });
}

// Needs a non-null error, which is written on a mismatch. The scene is registered under the file's
// name, so a different code inside would give one level two names: M2N01.json holding code M2N03
// is refused.
std::optional<LevelData> ReadContentLevel(const std::filesystem::path& file, std::string* error) {
    std::optional<LevelData> level = LevelLoader::Load(file, error);
    const std::string stem = file.stem().string();
    if (level && level->code != stem) {
        *error = file.string() + ": code: expected \"" + stem + "\", the file's name, not \"" + level->code + "\"";
        level.reset();
    }
    return level;
}

void RegisterContentLevels() {
    contentLevels.clear();
    const std::filesystem::path folder = engine::ContentPath() / "levels";
    // With an error code, a folder that is absent or cannot be opened gives an empty loop instead
    // of an exception, and no content level is registered.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::filesystem::path file = entry.path();
        contentLevels[file.stem().string()] = file;
        // Only the path is captured, so the file is read again whenever the scene is built and an
        // edit shows the next time it opens.
        engine::SceneManager::Register(file.stem().string(), [file](engine::Scene& scene) {
            std::string error;
            if (std::optional<LevelData> level = ReadContentLevel(file, &error))
                LevelBuilder::Build(scene, *level);
            else {
                // Only a file changed since start can fail here (levelcheck keeps content sound): back to the map.
                engine::Log::Error(error);
                engine::SceneManager::LoadScene(kLevelMap);
            }
        });
    }
}

}  // namespace

// Has to run before Validate and Prepare. The content levels are added after the fixed scenes, and
// the registrar handed to LoadScenes at the end lets levels that arrive later go through
// RegisterLevel.
void RegisterScenes() {
    engine::SceneManager::Register(kStartScene, BuildLogoScene);
    engine::SceneManager::Register("Language", BuildLanguageScene);
    engine::SceneManager::Register(kLevelMap, LevelSelectionBuilder::Build);
    engine::SceneManager::Register("Selection", BuildSelectionScene);
    engine::SceneManager::Register("Loto", BuildLotoScene);
    engine::SceneManager::Register("Gallery", BuildGalleryScene);
    engine::SceneManager::Register("WidgetGallery", BuildWidgetGallery);
    BundleLevelOpener::Register();
    engine::SceneManager::Register("Credits", BuildCreditsScene);
    engine::SceneManager::Register("LeaderBoard", BuildLeaderBoardScene);
    engine::SceneManager::Register("skate1", BuildSkate1Scene);
    engine::SceneManager::Register("ComfortSettings", BuildComfortSettingsScene);
    engine::SceneManager::Register("Controls", BuildControlsScene);
    engine::SceneManager::Register("NotificationTest", [](engine::Scene& scene) {
        scene.CreateObject("Main Camera");
        scene.CreateObject("NotificationTest")->AddComponent<NotificationTest>();
    });
    RegisterContentLevels();
    // Levels from a downloaded bundle become scenes as the installed ones do (and replace a copy of content/).
    LoadScenes::SetLevelRegistrar(RegisterLevel);
}

// Returns an empty string when the options can be used, otherwise the message for the first
// problem found, in the order scene, level, download, level file.
std::string Validate(const LaunchOptions& options) {
    if (!options.scene.empty() && !engine::SceneManager::Has(options.scene))
        return "unknown scene '" + options.scene + "'";
    if (!options.level.empty()) {
        // A content level is parsed here in full and the result dropped, so that a broken file is
        // reported at launch rather than when its scene opens.
        if (auto content = contentLevels.find(options.level); content != contentLevels.end()) {
            std::string error;
            if (!ReadContentLevel(content->second, &error)) return error;
        }
        // The name need not belong to a content file: another registered scene, such as skate1,
        // passes as well.
        if (!engine::SceneManager::Has(options.level)) return "unknown level '" + options.level + "'";
    }
    if (!options.downloadLevel.empty()) {
        const auto& codes = SaveData::LevelCodes();
        const auto it = std::find(codes.begin(), codes.end(), options.downloadLevel);
        // Level numbers start at 1 while the position in the list starts at 0, so the third code
        // is asked for as level 3. The end test comes first, so an unknown code is not turned into
        // a number.
        if (it == codes.end() || BundleSettings::BundleOfLevel(static_cast<int>(it - codes.begin()) + 1).empty())
            return "--download-level: '" + options.downloadLevel + "' is not a level of worlds 2 to 4 (M2N01 to M4N05)";
    }
    fileLevel.reset();
    if (!options.levelFile.empty()) {
        std::string error;
        // Loaded directly, without the check of ReadContentLevel, so a level file may have a name
        // that differs from its code.
        fileLevel = LevelLoader::Load(options.levelFile, &error);
        if (!fileLevel) return error;
    }
    return {};
}

// Gets the engine ready for a direct launch and returns the name of the scene to open. The objects
// it adds are looked for first, so those that start-up or an earlier call has made are kept.
std::string Prepare(const LaunchOptions& options) {
    // The persistent object start-up would have made, with the save read as start-up reads it.
    engine::Engine& engine = engine::Engine::Current();
    // Menus (the hearts on the map among them) ask for texts from their first frame, before any level has
    // read the tables.
    if (!Lang::Initialised()) Lang::Init();
    // The start-up scene reads the same file again as it opens, which changes nothing; its own read is the
    // one that counts when it opens later in the run (the demo timer).
    if (!engine.Find("InformationContainer")) {
        MakeInformationContainer(engine.ActiveScene());
        LoadSaveAtStartUp();
    }
    // A level opened directly is numbered as the map numbers it (its place in play order).
    const std::string& code =
        fileLevel ? fileLevel->code : (options.downloadLevel.empty() ? options.level : options.downloadLevel);
    // No code means a plain scene or the normal start, and the level numbers stay as they are. The
    // same holds for a code outside the list, as a level file may have.
    if (!code.empty()) {
        const auto& codes = SaveData::LevelCodes();
        if (auto it = std::find(codes.begin(), codes.end(), code); it != codes.end()) {
            if (auto* info = engine.FindObjectOfType<PersonalisationInformation>()) {
                // The second code in the list has position 1 and becomes level 2. Both fields get
                // the same number, so the level counts as the last one played too.
                info->_levelID = static_cast<std::int32_t>(it - codes.begin()) + 1;
                info->_lastLevelPlayedID = info->_levelID;
            }
        }
    }
    // The input hub, which start-up makes persistent beside it.
    if (!InputManager::instance)
        engine.PersistentScene().CreateObject("InputManager")->AddComponent<InputManager>();
    if (!engine.PersistentScene().Find("SaveProblemNotice")) SaveProblemNotice::Create(engine.PersistentScene());
    // A level file goes before the other options. It is registered here under its own code, which
    // makes the returned name one the scene manager can find.
    if (fileLevel) {
        RegisterLevel(*fileLevel);
        return fileLevel->code;
    }
    if (!options.level.empty()) return options.level;
    if (!options.scene.empty()) return options.scene;
    if (!options.downloadLevel.empty()) {
        // The opener's scene name says nothing about which level is wanted, so the code is stored
        // before that name is returned.
        BundleLevelOpener::level = options.downloadLevel;
        return BundleLevelOpener::kSceneName;
    }
    return kStartScene;
}

namespace {

// What the skater wears and draws its tricks from: in a level, read from the skater itself.
nlohmann::json Outfit() {
    const PersonalisationInformation* info =
        engine::Engine::Current().FindObjectOfType<PersonalisationInformation>();
    if (!info) return nullptr;
    std::string character = info->_playerSelectedPath, board = info->_skateSelectedPath,
                hat = info->_hatSelectedPath;
    if (R::get) {
        // The skin sits under the model's "root" and its rig "Rufus_rig", whatever the character.
        engine::GameObject* perso = engine::GameObject::Find("Player/Perso");
        engine::Transform* model = perso ? perso->transform().Find("root") : nullptr;
        if (engine::Transform* skin = model ? model->Find("Rufus_rig") : nullptr)
            for (engine::Transform* child : skin->Children()) {
                const std::string& name = child->gameObject()->name;
                // The length test keeps out a child called just "_rig", which would leave an empty
                // name. Cutting four characters turns "Rufus_rig" into "Rufus".
                if (name.size() > 4 && name.ends_with("_rig")) {
                    character = name.substr(0, name.size() - 4);
                    engine::Transform* head = child->Find("HIPS/Spine_01/Spine_02/Neck/Head/HatContainer");
                    // A missing or empty container is reported as "No_hat" rather than as the
                    // selected hat, since the skater then wears none.
                    hat = head && !head->Children().empty() ? head->Children().front()->gameObject()->name
                                                            : "No_hat";
                }
            }
        if (engine::GameObject* root = engine::GameObject::Find("Player/Perso/rootSkate"))
            if (!root->transform().Children().empty())
                board = root->transform().Children().front()->gameObject()->name;
    }
    nlohmann::json tricks = nlohmann::json::array();
    for (const auto& trick : info->_listOfTricksSelected) tricks.push_back(trick._trickName);
    return {{"character", character}, {"board", board}, {"hat", hat}, {"tricks", tricks}};
}

}  // namespace

// False when there is no opener and also once the opener has recorded a failure, so a caller that
// waits on this does not wait on a failed download.
bool Downloading() {
    const BundleLevelOpener* opener = engine::Engine::Current().FindObjectOfType<BundleLevelOpener>();
    return opener && opener->failure.empty();
}

// Empty outside a level. The win is tested before the crash, so a level that has ended counts as
// won even if the player has crashed too; a level without a player counts as running.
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
    // An outcome that is not empty proves that R and its main exist, which is what makes the
    // dereference in the other branch valid. Outside a level the outcome still reads "running", so
    // the null level is what tells the two apart.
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
        // An empty entry is written as false instead of being left out, so positions in the array
        // match those in the objectives list.
        if (r->objManager)
            for (const auto& o : r->objManager->objectives) objectives.push_back(o && o->completed);
        result["objectives"] = objectives;
        // Without a player the key is left out, so a reader has to test for it; the same goes for
        // "save" below.
        if (const Player* p = r->player.Get()) {
            const glm::vec3 at = p->transform().Position();
            result["player"] = {{"x", at.x},
                                {"y", at.y},
                                {"z", at.z},
                                {"state", p->state},
                                {"speedHorizontal", p->speedHorizontal}};
        }
    }
    // Written in both cases, so the outfit can be read from a menu as well; there it holds the
    // selected paths.
    result["outfit"] = Outfit();
    if (const SaveManager* save = SaveManager::singleton)
        result["save"] = {{"cupcakes", save->_totalCupcakes},
                          {"maxLevelUnlocked", save->_maxLevelUnlocked},
                          {"heartsCount", save->_heartsCount}};
}

}  // namespace game
