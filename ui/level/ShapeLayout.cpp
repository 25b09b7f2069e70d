/*
 * Stores the aspect before each placing, so a later difference triggers another; until Apply first
 * runs, checks do nothing.
 */
#include "ui/level/ShapeLayout.h"

#include "engine/ui/UIRoot.h"

using engine::ui::UIRoot;

void ShapeLayout::Apply() {
    laidOutAspect_ = UIRoot::Aspect();
    LayOut();
}

void ShapeLayout::ApplyIfChanged() {
    if (laidOutAspect_ != 0.0f && UIRoot::Aspect() != laidOutAspect_) Apply();
}

void ShapeLayout::OnEnable() {
    ApplyIfChanged();
}

void ShapeLayout::Update() {
    ApplyIfChanged();
}
