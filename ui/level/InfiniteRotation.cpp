/*
 * Turns its object a little each frame, scaled by frame time.
 */
#include "ui/level/InfiniteRotation.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void InfiniteRotation::Update() {
    const glm::quat turn = glm::angleAxis(glm::radians(80.0f * engine::Time::deltaTime), glm::vec3(0, 1, 0));
    // Multiplying on the left keeps the parent's axis.
    transform().SetLocalRotation(turn * transform().LocalRotation());
}
