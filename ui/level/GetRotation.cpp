/*
 * Matches refRotation's world rotation, keeping the last one while the reference is empty.
 */
#include "ui/level/GetRotation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void GetRotation::Update() {
    if (engine::GameObject* ref = refRotation.Get()) transform().SetRotation(ref->transform().Rotation());
}
