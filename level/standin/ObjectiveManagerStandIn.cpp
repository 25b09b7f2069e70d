/*
 * Gathers the objectives found on the direct children and checks them in child order.
 */
#include "level/standin/ObjectiveManagerStandIn.h"

#include "level/standin/ObjectiveStandIn.h"

void ObjectiveManagerStandIn::Init() {
    objectives.clear();
    for (int i = 0; i < transform().ChildCount(); ++i) {
        ObjectiveStandIn* objective = transform().GetChild(i)->gameObject()->GetComponent<ObjectiveStandIn>();
        if (!objective) continue;
        objective->Init();
        // The id is the child's index, so a child without an objective leaves a gap.
        objective->id = i;
        objectives.push_back(objective);
    }
}

void ObjectiveManagerStandIn::CheckObjectives() {
    for (ObjectiveStandIn* objective : objectives) objective->Check();
}
