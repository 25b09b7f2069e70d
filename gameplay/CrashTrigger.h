#pragma once

#include "engine/core/Component.h"

// A volume that crashes the skater: whatever moving solid collider enters it ends the run with a crash.
// Sensors (trigger colliders, such as the skater's rail sensor) pass through without effect, so one skater
// entering reports one crash; so do static level pieces, which a crash volume carried by a moving car
// sweeps over all the time. A run already won is not crashed.
class CrashTrigger : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
