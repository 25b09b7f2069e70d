#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "level/Objective.h"

namespace engine {
class Collider;
}

// Grind given rails: a rail counts as soon as the rail sensor overlaps it, grabbed or not. With no rails
// listed it is met at the first check.
class ObjGrindSpecial : public Objective {
public:
    std::string specialDesc;  // translation key
    std::vector<engine::Weak<engine::Collider>> rails;
    std::vector<bool> okGrindRails;  // one per entry of rails

    void Init() override;
    void Check() override;
    void CheckGrind(engine::Collider& rail);
};
