/*
 * Takes its goal from the number of listed markers and counts matches as they are passed; an empty
 * list gives a goal of 0.
 */
#include "level/ObjJumpGap.h"

#include "engine/physics/Collider.h"
#include "i18n/Lang.h"

void ObjJumpGap::Init() {
    typeObj = "objJumpGap";
    desc = Describe({Lang::Get(specialDesc)}, false);
    nbItems = static_cast<int>(items.size());
    currentNbItems = 0;
}

void ObjJumpGap::CheckItem(engine::Collider& marker) {
    for (const auto& entry : items)
        if (entry == &marker) ++currentNbItems;
}
