/*
 * Applies the saved game mode to a level's scenery, a single time, on the first enable. Menu
 * scenes, a missing save and an unknown mode leave the scene as it was built.
 */
#include "frontend/GameplayMode.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "progress/SaveManager.h"

namespace {

bool IsMenuScene(const std::string& scene) {
    for (const char* menu :
         {"Credits", "Selection", "LeaderBoard", "LevelSelection", "Loto", "LogoOnApplicationStart"})
        if (scene == menu) return true;
    return false;
}

}  // namespace

void GameplayMode::OnEnable() {
    if (_done) return;
    _done = true;
    if (IsMenuScene(engine::SceneManager::GetActiveSceneName())) return;
    const SaveManager* save = SaveManager::singleton;
    if (!save) return;
    if (!_easyAssetsGB) _easyAssetsGB = engine::GameObject::Find("EasyAssets");
    _hardAssetsToRemove.clear();
    // Held weakly, so an object destroyed in the meantime is skipped in the loop below.
    for (engine::GameObject* go : engine::Engine::Current().FindAllWithTag("HardAsset"))
        _hardAssetsToRemove.emplace_back(go);
    bool easy = false;
    if (save->_gameMode == "easy")
        easy = true;
    else if (save->_gameMode != "hard")
        return;
    // The two groups get opposite states: "easy" turns the easy group on and the tagged objects
    // off, "hard" the other way round.
    if (engine::GameObject* group = _easyAssetsGB.Get()) group->SetActive(easy);
    for (const auto& asset : _hardAssetsToRemove)
        if (engine::GameObject* go = asset.Get()) go->SetActive(!easy);
}
