#pragma once

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

// Stands in for the effect lifetime behaviour: a spawned effect copy removes itself `_timer` seconds after
// it is first enabled, so the template says how long its copies live.
class AutoDestroyParticleStandIn : public engine::Component {
public:
    float _timer = 0.75f;

    void OnEnable() override {
        if (!armed_) engine::Destroy(gameObject(), _timer);
        armed_ = true;
    }

private:
    bool armed_ = false;
};
