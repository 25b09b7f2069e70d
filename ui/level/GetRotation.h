#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Copies another object's world rotation every frame.
class GetRotation : public engine::Component {
public:
    engine::Weak<engine::GameObject> refRotation;

    void Update() override;
};
