/*
 * Blends the transform's local scale axis by axis, passing the ends when the easing overshoots.
 */
#include "engine/ui/TweenScale.h"

namespace engine::ui {

glm::vec3 TweenScale::value() const {
    return transform().LocalScale();
}
void TweenScale::SetValue(const glm::vec3& v) {
    transform().SetLocalScale(v);
}
void TweenScale::OnUpdate(float eased, bool) {
    SetValue(from + (to - from) * eased);
}

}  // namespace engine::ui
