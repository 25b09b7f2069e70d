#pragma once

#include "engine/core/Component.h"

// The finish volume: whatever solid collider enters it wins the run. Sensors (trigger colliders) pass
// through without effect, so one skater entering reports one win.
class EndLevel : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
