/*
 * Moves the object's transform along the line between two local positions, passing the ends when
 * the easing overshoots.
 */
#include "engine/ui/TweenPosition.h"

namespace engine::ui {

glm::vec3 TweenPosition::value() const {
    return transform().LocalPosition();
}
void TweenPosition::SetValue(const glm::vec3& v) {
    transform().SetLocalPosition(v);
}
void TweenPosition::OnUpdate(float eased, bool) {
    SetValue(from + (to - from) * eased);
}

}  // namespace engine::ui
