#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "level/Objective.h"

namespace engine {
class Collider;
}

// Jump the level's gaps: each entry of `items` (gap markers) counts when its marker is passed.
class ObjJumpGap : public Objective {
public:
    std::string specialDesc;  // translation key
    std::vector<engine::Weak<engine::Collider>> items;
    int nbItems = 0;
    int currentNbItems = 0;

    void Init() override;
    void Check() override { CheckCondition(currentNbItems >= nbItems); }
    void CheckItem(engine::Collider& marker);
};
