#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

// A control's bounce: DoScale swells the object, then brings it back after a short wait. A new press
// restarts the wait, so quick presses keep it swollen until the last one has had its time.
class UpAndDownButtonScale : public engine::Component {
public:
    float _scale = 1.25f;
    float _initialScale = 1.0f;
    float _duration = 0.15f;
    float _delay = 0.3f;

    void DoScale();

private:
    engine::Routine ScaleBack();
};
