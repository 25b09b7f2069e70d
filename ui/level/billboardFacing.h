#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Keeps its object facing the main camera about the vertical axis only (a flat picture standing in the
// level that must not lean).
class billboardFacing : public engine::Component {
public:
    engine::Weak<engine::GameObject> target;  // the camera

    void OnEnable() override;
    void Update() override;

private:
    bool found_ = false;
};
