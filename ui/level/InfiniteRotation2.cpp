/*
 * Turns its object a little each frame, scaled by frame time.
 */
#include "ui/level/InfiniteRotation2.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void InfiniteRotation2::Update() {
    const glm::quat turn = glm::angleAxis(glm::radians(80.0f * engine::Time::deltaTime), glm::vec3(0, 0, 1));
    // Multiplying on the right uses the object's own axis.
    transform().SetLocalRotation(transform().LocalRotation() * turn);
}
