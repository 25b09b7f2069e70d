/*
 * Makes one copy of a figure and keeps it in _target. The first enable uses up the only try, even
 * if no figure is set.
 */
#include "ui/level/InstantiateAnim.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void InstantiateAnim::OnEnable() {
    if (done_) return;
    done_ = true;
    engine::GameObject* figure = _rufus.Get();
    if (!figure) return;
    engine::GameObject* copy = engine::Instantiate(*figure);
    copy->transform().SetPosition(transform().Position());
    copy->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    _target = copy;
}
