#pragma once

#include "engine/core/Component.h"

// Spins its object about the vertical axis of its parent's space, 80 degrees a second of game time.
class InfiniteRotation : public engine::Component {
public:
    void Update() override;
};
