#pragma once

#include "engine/core/Component.h"

// Bound to the end of a tween (a star's reveal): bursts the effect on its object or below it and plays the
// star sound.
class DoParticle : public engine::Component {
public:
    void EndTween();
};
