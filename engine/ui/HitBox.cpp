/*
 * Works out the local box that a pointer ray is tested against and the distance at which the ray
 * enters it. Box chooses between the set size and the widget's rectangle, while Raycast takes
 * centre and size as arguments, so it also serves objects that have no hit box.
 */
#include "engine/ui/HitBox.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Widget.h"

namespace engine::ui {

bool HitBox::WidgetBox(const GameObject& go, glm::vec3& boxCenter, glm::vec3& boxSize) {
    const Widget* w = go.GetComponent<Widget>();
    if (!w) return false;
    const glm::vec4 r = w->LocalRect();
    boxCenter = {(r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f, 0.0f};
    boxSize = {r.z - r.x, r.w - r.y, 0.0f};
    return true;
}

void HitBox::Box(glm::vec3& boxCenter, glm::vec3& boxSize) const {
    if (size != glm::vec3(0.0f) || !WidgetBox(*gameObject(), boxCenter, boxSize)) {
        boxCenter = center;
        boxSize = size;
    }
}

glm::vec3 HitBox::WorldCenter() const {
    glm::vec3 c, s;
    Box(c, s);
    return transform().TransformPoint(c);
}

bool HitBox::Raycast(const GameObject& go, const glm::vec3& center, const glm::vec3& size,
                     const glm::vec3& origin, const glm::vec3& direction, float& distance) {
    const glm::mat4 m = go.transform().LocalToWorld();
    if (std::abs(glm::determinant(glm::mat3(m))) < 1e-18f) return false;  // squashed flat (scale 0)
    const glm::mat4 inv = glm::inverse(m);
    const glm::vec3 o = glm::vec3(inv * glm::vec4(origin, 1.0f)) - center;
    // The direction is not normalised after the inverse transform, so t means the same in local
    // and world space and distance counts in lengths of the given direction.
    const glm::vec3 d = glm::vec3(inv * glm::vec4(direction, 0.0f));
    float tmin = -1e30f, tmax = 1e30f;
    for (int axis = 0; axis < 3; ++axis) {
        // A flat widget still has a hair of depth so the ray can meet it.
        const float half = std::max(std::abs(size[axis]) * 0.5f, 1e-3f);
        if (std::abs(d[axis]) < 1e-12f) {
            if (o[axis] < -half || o[axis] > half) return false;
            continue;
        }
        float t0 = (-half - o[axis]) / d[axis], t1 = (half - o[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        tmin = std::max(tmin, t0);
        tmax = std::min(tmax, t1);
        if (tmin > tmax) return false;
    }
    if (tmax < 0.0f) return false;
    // An origin inside the box gives distance 0: with tmin -2 and tmax 5, the entry lies behind
    // and is clamped.
    distance = std::max(tmin, 0.0f);
    return true;
}

}  // namespace engine::ui
