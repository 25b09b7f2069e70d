/*
 * Blends linearly between two alphas into the object's Widget; without one, reading gives 1 and
 * writing does nothing.
 */
#include "engine/ui/TweenAlpha.h"

#include "engine/ui/Widget.h"

namespace engine::ui {

float TweenAlpha::value() const {
    const Widget* w = GetComponent<Widget>();
    return w ? w->alpha : 1.0f;
}

void TweenAlpha::SetValue(float v) {
    if (Widget* w = GetComponent<Widget>()) w->alpha = v;
}

void TweenAlpha::OnUpdate(float eased, bool) {
    SetValue(from + (to - from) * eased);
}

}  // namespace engine::ui
