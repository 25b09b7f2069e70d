#pragma once

#include "engine/core/Component.h"

// On a spawned effect copy: silences the copy's own sound when effect sounds are off, and removes the copy
// after its time.
class autoDestroyParticle : public engine::Component {
public:
    float _timer = 0.75f;

    void OnEnable() override;

private:
    bool done_ = false;
};
