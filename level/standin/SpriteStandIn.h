#pragma once

#include "engine/core/Component.h"

// Stands in for a HUD sprite (the jump gauge's ring and disc): enabled flag, alpha, and the object's
// scale as its size.
class SpriteStandIn : public engine::Component {
public:
    float alpha = 1.0f;
};
