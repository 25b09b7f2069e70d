#pragma once

#include <glm/glm.hpp>

#include "engine/ui/Tweener.h"

namespace engine::ui {

// Tweens its object's local scale.
class TweenScale : public Tweener {
public:
    glm::vec3 from{1.0f};
    glm::vec3 to{1.0f};

    glm::vec3 value() const;
    void SetValue(const glm::vec3& v);

protected:
    void OnUpdate(float eased, bool finished) override;
};

}  // namespace engine::ui
