#pragma once

#include "engine/core/Component.h"

// Turns the alpha tween on its object round after each play (bind SetTweenFalse to the tween's end),
// between 0 and 0.75. A colour tween would fight the fade, so one found on the object is removed.
class TweenTransparenceRepeat : public engine::Component {
public:
    float _scaleFactor = 0.0f;  // the tween's end value when first enabled

    void OnEnable() override;
    void Update() override;
    void SetTweenFalse();

private:
    bool stored_ = false;
};
