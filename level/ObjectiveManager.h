#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "level/Objective.h"

namespace engine {
class Collider;
}

// The level's objectives, on "ObjectiveManager": its children "Obj1" to "Obj3" in order. It has them test
// themselves (every frame of play, once more at the win) and routes the skater's and the triggers' events to
// the objectives of the matching type that are not met yet.
class ObjectiveManager : public engine::Component {
public:
    std::vector<engine::Weak<Objective>> objectives;

    // A new list from the children, in order: each objective is initialised and numbered by its child index.
    void Init();
    void CheckObjectives();

    // A rail grab (objDoXGrind) and a GOOD or PERFECT landing (objDoXPlaquage).
    void CheckGrind();
    void CheckPlaquage();
    // The rail sensor starts to overlap a rail (objGrindSpecial).
    void CheckSpecialGrind(engine::Collider& rail);
    // A level item is picked up (objGetXItem).
    void CheckSpecialItem(engine::Collider& item);
    // A gap marker is passed (objJumpGap).
    void CheckGap(engine::Collider& marker);

private:
    template <class T, class F>
    void Route(const char* type, F&& act);
};
