#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// A cupcake pick-up: the skater entering it adds one to the run's cupcakes, bounces the HUD icon again from
// its start, spawns `_collectCupcakesFX` at the HUD counter and `destroyFX` where the cupcake was, and
// removes the cupcake. The templates say how long their copies live.
class Cupcake : public engine::Component {
public:
    engine::Weak<engine::GameObject> destroyFX;
    engine::Weak<engine::GameObject> _collectCupcakesFX;

    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool taken_ = false;  // the removal waits for the frame's end: a second touch before it takes nothing
};
