/*
 * Takes its goal from the length of the item list and counts the entries that match a collected
 * collider.
 */
#include "level/ObjGetXItem.h"

#include "engine/physics/Collider.h"
#include "i18n/Lang.h"

void ObjGetXItem::Init() {
    typeObj = "objGetXItem";
    desc = Describe({Lang::Get(specialDesc)}, false);
    nbItems = static_cast<int>(items.size());
    currentNbItems = 0;
}

void ObjGetXItem::CheckItem(engine::Collider& item) {
    // No early exit: with items {A, B, A}, collecting A adds 2 of the 3 needed.
    for (const auto& entry : items)
        if (entry == &item) ++currentNbItems;
}
