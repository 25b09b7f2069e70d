#pragma once

#include "engine/core/Component.h"

// Spins its object about its depth axis, 80 degrees a second of game time.
class InfiniteRotation2 : public engine::Component {
public:
    void Update() override;
};
