#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// A level item counted by item objectives: the skater entering it reports the item's own collider to the
// objectives, adds one to the HUD's special-item counter, spawns `destroyFX` and removes the item.
class ItemCollectible : public engine::Component {
public:
    engine::Weak<engine::GameObject> destroyFX;

    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool taken_ = false;
};
