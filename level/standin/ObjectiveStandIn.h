#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"

// Stands in for one objective (on "ObjectiveManager/Obj1" to "Obj3"): its type and amounts as the level
// file gives them. It is never met until the objectives land.
class ObjectiveStandIn : public engine::Component {
public:
    bool completed = false;
    std::string desc;
    int id = 0;
    std::string typeObj;
    nlohmann::json fields;  // the level file's fields (nbGrind, time, rails, ...)

    void Init() {}
    void Check() { ++checkCount; }
    int checkCount = 0;
};
