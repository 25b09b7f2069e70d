#include "ui/level/CrashTumble.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "gameplay/Player.h"

namespace {
constexpr float kGravity = 24.0f;
constexpr float kSpinDegrees = 540.0f;  // a second: one and a half turns over
}  // namespace

void CrashTumble::LateUpdate() {
    if (!thrown_ && player && player->hasCrashed) Throw();
    engine::GameObject* copy = copy_.Get();
    if (!copy) return;
    const float dt = engine::Time::deltaTime;
    time_ += dt;
    if (time_ > lifetime) {
        engine::Destroy(copy);
        return;
    }
    velocity_.y -= kGravity * dt;
    engine::Transform& t = copy->transform();
    t.SetPosition(t.Position() + velocity_ * dt);
    t.SetRotation(glm::angleAxis(glm::radians(-kSpinDegrees * dt), glm::vec3(0.0f, 0.0f, 1.0f)) *
                  t.Rotation());
}

void CrashTumble::Throw() {
    thrown_ = true;
    engine::GameObject* original = figure.Get();
    if (!original) return;
    engine::GameObject* copy = engine::Instantiate(*original, nullptr);
    copy->name = "CrashTumble";
    copy->transform().SetPosition(original->transform().Position());
    copy->transform().SetRotation(original->transform().Rotation());
    copy->SetActive(true);
    copy_ = copy;
    // Forward with some of the skater's speed, and up: the skater is thrown off the board; one already
    // falling (into a pit) goes on falling, turning over.
    const float forward = std::clamp(player->speedHorizontal * 0.35f, 2.0f, 8.0f);
    const bool falling = player->moveDirection.y < -1.0f;
    velocity_ = {forward, falling ? player->moveDirection.y : 7.5f, -1.0f};
}
