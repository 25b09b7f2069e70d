#pragma once

#include "engine/core/Component.h"

// Stands in for a per-widget tween component: enabling it plays it. The builder leaves it disabled: the end
// screen's panels wait to be revealed.
class TweenComponentStandIn : public engine::Component {
public:
    void OnEnable() override { ++playCount; }
    void ResetToBeginning() { ++resetCount; }
    int playCount = 0;
    int resetCount = 0;
};
