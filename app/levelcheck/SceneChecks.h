#pragma once

#include <string>
#include <vector>

#include "LevelSurvey.h"
#include "level/LevelData.h"

// Checks made on the level as the game builds it (the real builder, in an engine of levelcheck's own):
// the three objectives on "ObjectiveManager/Obj1" to "Obj3" with the file's types, a crash volume under
// every pit of the lane, the texts the objectives name and the models the props name.
class SceneChecks {
public:
    // Needs a current engine::Engine and the translation tables (Lang::Init).
    static std::vector<std::string> Run(const LevelData& level, const std::vector<LevelSurvey::Pit>& pits);
};
