#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine::ui {

// The box that pointer taps hit, in the object's local units. A size of zero takes the rectangle of the
// widget on the same object. Buttons without one hit through their widget's rectangle. Objects with an
// enabled hit box block taps on what lies below them, whatever their alpha (a darkening layer over a popup).
class HitBox : public Component {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};

    // The box actually used (the widget's rectangle when size is zero).
    void Box(glm::vec3& boxCenter, glm::vec3& boxSize) const;
    glm::vec3 WorldCenter() const;

    // Where a world-space ray enters the box of `go` (local centre and size), as a distance along the ray.
    static bool Raycast(const GameObject& go, const glm::vec3& center, const glm::vec3& size,
                        const glm::vec3& origin, const glm::vec3& direction, float& distance);
    // The automatic box of an object: its widget's rectangle, thin in depth.
    static bool WidgetBox(const GameObject& go, glm::vec3& boxCenter, glm::vec3& boxSize);
};

}  // namespace engine::ui
