/*
 * Adds a small turn each frame, scaled by its length: 0.02 seconds give 3 degrees.
 */
#include "ui/level/rotationAnimation.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void rotationAnimation::Update() {
    const glm::quat turn = glm::angleAxis(glm::radians(150.0f * engine::Time::deltaTime), glm::vec3(0, 1, 0));
    transform().SetLocalRotation(transform().LocalRotation() * turn);
}
