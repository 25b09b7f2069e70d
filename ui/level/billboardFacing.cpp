/*
 * Finds the camera once, then turns the object towards it each frame; without a camera the
 * rotation is left alone.
 */
#include "ui/level/billboardFacing.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void billboardFacing::OnEnable() {
    if (found_) return;
    found_ = true;
    target = engine::GameObject::Find("Main Camera");
}

void billboardFacing::Update() {
    engine::GameObject* go = target.Get();
    if (!go) return;
    const engine::Transform* camera = &go->transform();
    const glm::vec3 at = transform().Position();
    // Taking the object's own height keeps the direction level.
    const glm::vec3 look(camera->Position().x, at.y, camera->Position().z);
    const glm::vec3 direction = look - at;
    // A camera straight above or below gives no direction to normalise, so the last rotation
    // stays.
    if (glm::dot(direction, direction) < 1e-12f) return;
    transform().SetRotation(glm::quatLookAtLH(glm::normalize(direction), glm::vec3(0, 1, 0)));
}
