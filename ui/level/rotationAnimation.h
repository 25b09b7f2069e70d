#pragma once

#include "engine/core/Component.h"

// Turns its object about its own up axis, 150 degrees a second of game time.
class rotationAnimation : public engine::Component {
public:
    void Update() override;
};
