/*
 * Flips an alpha tween by comparing its start with the end value stored at first enable.
 */
#include "ui/level/TweenTransparenceRepeat.h"

#include "engine/core/Engine.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenColor.h"

void TweenTransparenceRepeat::OnEnable() {
    if (stored_) return;
    stored_ = true;
    if (auto* tween = GetComponent<engine::ui::TweenAlpha>()) _scaleFactor = tween->to;
}

void TweenTransparenceRepeat::Update() {
    // Checked each frame, so a colour tween added later goes too.
    if (auto* colour = GetComponent<engine::ui::TweenColor>()) engine::Destroy(colour);
}

void TweenTransparenceRepeat::SetTweenFalse() {
    auto* tween = GetComponent<engine::ui::TweenAlpha>();
    if (!tween) return;
    tween->SetEnabled(false);
    // With 0.75 stored, a finished 0 to 0.75 play becomes 0.75 to 0.
    if (tween->from != _scaleFactor) {
        tween->from = 0.75f;
        tween->to = 0.0f;
    } else {
        tween->from = 0.0f;
        tween->to = 0.75f;
    }
    tween->ResetToBeginning();
    tween->SetEnabled(false);
}
