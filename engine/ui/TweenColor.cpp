/*
 * Blends each colour channel, alpha included, into the object's Widget; without one, reading gives
 * white and writing does nothing.
 */
#include "engine/ui/TweenColor.h"

#include "engine/ui/Widget.h"

namespace engine::ui {

glm::vec4 TweenColor::value() const {
    const Widget* w = GetComponent<Widget>();
    return w ? w->color : glm::vec4(1.0f);
}

void TweenColor::SetValue(const glm::vec4& v) {
    if (Widget* w = GetComponent<Widget>()) w->color = v;
}

void TweenColor::OnUpdate(float eased, bool) {
    SetValue(from + (to - from) * eased);
}

}  // namespace engine::ui
