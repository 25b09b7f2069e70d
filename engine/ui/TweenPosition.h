#pragma once

#include <glm/glm.hpp>

#include "engine/ui/Tweener.h"

namespace engine::ui {

// Tweens its object's local position (virtual units under the root).
class TweenPosition : public Tweener {
public:
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};

    glm::vec3 value() const;
    void SetValue(const glm::vec3& v);

protected:
    void OnUpdate(float eased, bool finished) override;
};

}  // namespace engine::ui
