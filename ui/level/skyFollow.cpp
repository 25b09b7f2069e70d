/*
 * Measures the sideways gap to the camera once, then reapplies it every frame.
 */
#include "ui/level/skyFollow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void skyFollow::OnEnable() {
    if (found_) return;
    found_ = true;
    engine::GameObject* go = engine::GameObject::Find("Main Camera");
    if (!go) return;
    camera = go;
    // Signed: sky at 30 and camera at 10 give 20, so a camera at 15 puts the sky at 35.
    distDiff = transform().Position().x - go->transform().Position().x;
}

void skyFollow::Update() {
    engine::GameObject* go = camera.Get();
    if (!go) return;
    const engine::Transform* c = &go->transform();
    glm::vec3 at = transform().Position();
    at.x = c->Position().x + distDiff;
    transform().SetPosition(at);
}
