#include "frontend/LoadScenes.h"

#include "engine/core/Log.h"

// No bundle service yet: every start fails at once, so the map shows its error popup.
bool LoadScenes::BeginStartScene() {
    engine::Log::Info("LoadScenes: no bundle service for " + sceneAssetBundle + "/" + sceneName);
    return false;
}

bool LoadScenes::BeginStartInit() {
    return false;
}
