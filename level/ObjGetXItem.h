#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "level/Objective.h"

namespace engine {
class Collider;
}

// Collect the level's items. Each entry of `items` counts when its item is picked up, so an item listed
// twice counts twice. `_itemType` picks the HUD counter's icon.
class ObjGetXItem : public Objective {
public:
    std::string specialDesc;  // translation key
    std::vector<engine::Weak<engine::Collider>> items;
    int nbItems = 0;
    int currentNbItems = 0;
    std::string _itemType = "Piles";  // "Piles", "Pieces", "Casques" or "Clefs"

    void Init() override;
    void Check() override { CheckCondition(currentNbItems >= nbItems); }
    void CheckItem(engine::Collider& item);
};
