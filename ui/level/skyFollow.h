#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Keeps the sky at the same sideways distance from the main camera as when the level started; its height
// and depth stay.
class skyFollow : public engine::Component {
public:
    engine::Weak<engine::GameObject> camera;
    float distDiff = 0.0f;

    void OnEnable() override;
    void Update() override;

private:
    bool found_ = false;
};
