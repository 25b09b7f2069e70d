#include "scenes/Game.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "scenes/GalleryScene.h"
#include "scenes/WidgetGalleryScene.h"

namespace game {
namespace {
constexpr const char* kStartScene = "LogoOnApplicationStart";
}

void RegisterScenes() {
    // Scenes arrive with their features; until then the start-up scene is an empty stage.
    engine::SceneManager::Register(kStartScene, [](engine::Scene& scene) { scene.CreateObject("Main Camera"); });
    engine::SceneManager::Register("Gallery", BuildGalleryScene);
    engine::SceneManager::Register("WidgetGallery", BuildWidgetGallery);
}

std::string Validate(const LaunchOptions& options) {
    if (!options.scene.empty() && !engine::SceneManager::Has(options.scene))
        return "unknown scene '" + options.scene + "'";
    if (!options.level.empty() && !engine::SceneManager::Has(options.level))
        return "unknown level '" + options.level + "'";
    return {};
}

std::string Prepare(const LaunchOptions& options) {
    if (!options.level.empty()) return options.level;
    if (!options.scene.empty()) return options.scene;
    return kStartScene;
}

void DescribeRun(nlohmann::json& result) { result["outcome"] = "running"; }

}  // namespace game
