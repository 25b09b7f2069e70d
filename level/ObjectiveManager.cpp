/*
 * Lists the objectives found on the child objects, has them test themselves and passes game events
 * to those of the matching type. Events only raise counts or flags; completion waits for the next
 * CheckObjectives. Init must come first, since events and checks both walk the list it builds.
 */
#include "level/ObjectiveManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "level/ObjDoXGrind.h"
#include "level/ObjDoXPlaquage.h"
#include "level/ObjGetXItem.h"
#include "level/ObjGrindSpecial.h"
#include "level/ObjJumpGap.h"

void ObjectiveManager::Init() {
    // Emptied first so that a second Init doesn't list the children twice.
    objectives.clear();
    for (int i = 0; i < transform().ChildCount(); ++i) {
        engine::GameObject* child = transform().GetChild(i)->gameObject();
        Objective* objective = child->GetComponent<Objective>();
        if (!objective) {
            engine::Log::Error("ObjectiveManager: \"" + child->name + "\" carries no objective");
            continue;
        }
        objective->Init();
        // The child index, not the list position: if child 1 carries no objective, children 0 and
        // 2 keep ids 0 and 2.
        objective->id = i;
        objectives.emplace_back(objective);
    }
}

void ObjectiveManager::CheckObjectives() {
    for (const auto& objective : objectives)
        if (objective) objective->Check();
}

// Runs act on each unmet objective whose typeObj equals type. The string must match the one that
// type's Init sets; the cast then gives act the concrete class and skips an objective that isn't
// one.
template <class T, class F>
void ObjectiveManager::Route(const char* type, F&& act) {
    for (const auto& objective : objectives) {
        if (!objective || objective->completed || objective->typeObj != type) continue;
        if (T* typed = dynamic_cast<T*>(objective.Get())) act(*typed);
    }
}

void ObjectiveManager::CheckGrind() {
    Route<ObjDoXGrind>("objDoXGrind", [](ObjDoXGrind& o) { ++o.currentNbGrind; });
}

void ObjectiveManager::CheckPlaquage() {
    Route<ObjDoXPlaquage>("objDoXPlaquage", [](ObjDoXPlaquage& o) { ++o.currentNbPlaquage; });
}

void ObjectiveManager::CheckSpecialGrind(engine::Collider& rail) {
    Route<ObjGrindSpecial>("objGrindSpecial", [&rail](ObjGrindSpecial& o) { o.CheckGrind(rail); });
}

void ObjectiveManager::CheckSpecialItem(engine::Collider& item) {
    Route<ObjGetXItem>("objGetXItem", [&item](ObjGetXItem& o) { o.CheckItem(item); });
}

void ObjectiveManager::CheckGap(engine::Collider& marker) {
    Route<ObjJumpGap>("objJumpGap", [&marker](ObjJumpGap& o) { o.CheckItem(marker); });
}
