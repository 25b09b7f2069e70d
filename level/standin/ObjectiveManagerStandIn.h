#pragma once

#include <vector>

#include "engine/core/Component.h"

class ObjectiveStandIn;

// Stands in for the objective manager on "ObjectiveManager": builds the list from its children and
// counts the events the skater and the rail sensor route to it.
class ObjectiveManagerStandIn : public engine::Component {
public:
    std::vector<ObjectiveStandIn*> objectives;
    int grindChecks = 0;
    int plaquageChecks = 0;
    int specialGrindChecks = 0;

    void Init();
    void CheckObjectives();
    void CheckGrind() { ++grindChecks; }
    void CheckPlaquage() { ++plaquageChecks; }
    void CheckSpecialGrind(engine::Collider& rail) { ++specialGrindChecks; }
};
