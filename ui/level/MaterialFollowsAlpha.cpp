/*
 * Copies a widget's scaled alpha into the object's material each late frame, and disables the
 * renderer at 0.001 or below so nothing invisible is drawn.
 */
#include "ui/level/MaterialFollowsAlpha.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Widget.h"

void MaterialFollowsAlpha::LateUpdate() {
    engine::ui::Widget* widget = source.Get();
    auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>();
    if (!widget || !renderer) return;
    const float a = widget->IsActiveAndEnabled() ? widget->alpha * alphaScale : 0.0f;
    renderer->material.color.a = a;
    renderer->SetEnabled(a > 0.001f);
}
