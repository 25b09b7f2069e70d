#pragma once

#include "engine/core/Component.h"

// What places a screen's parts for the window's shape: the scene calls Apply once it is built, and the
// parts are placed again on the first frame the shape differs from the one they were placed for (a window
// resized during a level, or a screen shown after it was).
class ShapeLayout : public engine::Component {
public:
    void Apply();
    void OnEnable() override;
    void Update() override;

protected:
    // Places every part for the current shape.
    virtual void LayOut() = 0;

private:
    void ApplyIfChanged();

    float laidOutAspect_ = 0.0f;  // 0 until first placed
};
