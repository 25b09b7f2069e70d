#pragma once

#include "engine/core/Scene.h"
#include "level/LevelData.h"

namespace engine {
class GameObject;
}

// Builds a level's interface root "UI Root" with MenuManager and everything it and the level look up:
// "HUD" (buttons, jump gauge, score, grade, combo, timer, cupcakes, special-item counter), "TricksLabel",
// "MusicLabel", the objective banner, the start menu "ObjHUD" with its three objective panels and start
// button, and in the first three levels the tutorial "Tuto". Wide layouts follow the screen's edges; the
// narrow layout is MenuManager's. Answers the root, under which other builders add their screens.
class LevelHudBuilder {
public:
    static engine::GameObject* Build(engine::Scene& scene, const LevelData& level);
};
