#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// A car driving along its own forward axis (local +z) at `speed` units per second. When its trigger meets
// an "endCarZone" volume it goes back to the depth of `startZone` (x and y kept) and crosses again. It hurts
// the skater only through a crash volume on it.
class carMove : public engine::Component {
public:
    float speed = 1.0f;
    engine::Weak<engine::GameObject> startZone;

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
