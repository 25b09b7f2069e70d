#include "ui/level/RebuildOnShapeChange.h"

#include "engine/core/SceneManager.h"

void RebuildOnShapeChange::Update() {
    if (!ready || ready()) ShapeLayout::Update();
}

void RebuildOnShapeChange::LayOut() {
    // The first placing is the screen's own build.
    if (!built_) {
        built_ = true;
        return;
    }
    if (keep) keep();
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveSceneName());
}
