#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// The level camera ("Main Camera"): it keeps the offset to the skater ("Player") it had when the level
// started, on all three axes, after each frame's work. It never turns.
class CameraBehavior : public engine::Component {
public:
    engine::Weak<engine::GameObject> player;
    glm::vec3 offsetCamera{0.0f};

    void Start() override;
    void LateUpdate() override;
};
