/*
 * Smooths the motion of objects that move in physics steps. RecordStep runs after each step and
 * keeps the last two poses; Correction blends them into a matrix that moves the object from its
 * real pose to the one to show, leaving the transform untouched. Only enabled components are in
 * the registry.
 */
#include "engine/render/Interpolated.h"

#include <algorithm>

#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/Engine.h"

namespace engine {
namespace {
std::vector<Interpolated*>& Registry() {
    static std::vector<Interpolated*> all;
    return all;
}

bool Near(const glm::mat4& a, const glm::mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(a[c][r] - b[c][r]) > 1e-5f) return false;
    return true;
}

// Blends the parts separately, as mixing the matrices directly would distort a turning object.
// Skew and perspective are dropped.
glm::mat4 Blend(const glm::mat4& a, const glm::mat4& b, float t) {
    glm::vec3 sa, ta, skew;
    glm::vec4 persp;
    glm::quat ra, rb;
    glm::vec3 sb, tb;
    glm::decompose(a, sa, ra, ta, skew, persp);
    glm::decompose(b, sb, rb, tb, skew, persp);
    const glm::mat4 m =
        glm::translate(glm::mat4(1.0f), glm::mix(ta, tb, t)) * glm::mat4_cast(glm::slerp(ra, rb, t));
    return glm::scale(m, glm::mix(sa, sb, t));
}
}  // namespace

Interpolated::Interpolated(const Interpolated& o) : Component(o), follow(o.follow) {}

Interpolated::~Interpolated() {
    // The engine may already be gone here, hence TryCurrent.
    if (hook_)
        if (Engine* e = Engine::TryCurrent()) e->physicsStepped.Remove(hook_);
    auto& all = Registry();
    if (auto it = std::find(all.begin(), all.end(), this); it != all.end()) all.erase(it);
}

const std::vector<Interpolated*>& Interpolated::All() {
    return Registry();
}

void Interpolated::OnEnable() {
    // Forgets old poses, so that the object does not slide in from where it was disabled.
    recorded_ = false;
    Registry().push_back(this);
    if (!hook_) hook_ = Engine::Current().physicsStepped.Add([this] { RecordStep(); });
}

void Interpolated::OnDisable() {
    if (hook_) Engine::Current().physicsStepped.Remove(hook_);
    hook_ = 0;
    auto& all = Registry();
    if (auto it = std::find(all.begin(), all.end(), this); it != all.end()) all.erase(it);
}

void Interpolated::RecordStep() {
    const glm::mat4 now = transform().LocalToWorld();
    previous_ = recorded_ ? current_ : now;
    current_ = now;
    recorded_ = true;
}

glm::mat4 Interpolated::Correction(float fraction) const {
    if (GameObject* target = follow.Get()) {
        const Interpolated* other = target->GetComponent<Interpolated>();
        // Followed one level deep only, so two objects following each other cannot recurse.
        return other && other != this && other->IsEnabled() && !other->follow ? other->Correction(fraction)
                                                                              : glm::mat4(1.0f);
    }
    if (!recorded_) return glm::mat4(1.0f);
    const glm::mat4 now = transform().LocalToWorld();
    if (!Near(now, current_)) return glm::mat4(1.0f);  // moved outside a step: show it where it is
    if (Near(previous_, current_)) return glm::mat4(1.0f);
    // With steps at x = 0 and x = 1, a fraction of 0.25 shows x = 0.25: a shift of -0.75.
    return Blend(previous_, current_, std::clamp(fraction, 0.0f, 1.0f)) * glm::inverse(now);
}

}  // namespace engine
