#pragma once

#include <glm/glm.hpp>

#include "engine/ui/Tweener.h"

namespace engine::ui {

// Tweens the colour of the widget on its object.
class TweenColor : public Tweener {
public:
    glm::vec4 from{1.0f};
    glm::vec4 to{1.0f};

    glm::vec4 value() const;
    void SetValue(const glm::vec4& v);

protected:
    void OnUpdate(float eased, bool finished) override;
};

}  // namespace engine::ui
