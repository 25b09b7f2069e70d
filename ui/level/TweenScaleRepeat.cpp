/*
 * Flips a scale tween by comparing its start with the end value stored at first enable.
 */
#include "ui/level/TweenScaleRepeat.h"

#include "engine/ui/TweenScale.h"

void TweenScaleRepeat::OnEnable() {
    if (stored_) return;
    stored_ = true;
    if (auto* tween = GetComponent<engine::ui::TweenScale>()) _scaleFactor = tween->to;
}

void TweenScaleRepeat::SetTweenFalse() {
    auto* tween = GetComponent<engine::ui::TweenScale>();
    if (!tween) return;
    tween->SetEnabled(false);
    // With a stored end of 1, a finished 0 to 1 play becomes 1 to 0, then flips back.
    if (tween->from == _scaleFactor) {
        tween->from = glm::vec3(0.0f);
        tween->to = glm::vec3(1.0f);
    } else {
        tween->from = glm::vec3(1.0f);
        tween->to = glm::vec3(0.0f);
    }
    tween->ResetToBeginning();
    tween->SetEnabled(false);
}
