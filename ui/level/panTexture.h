#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class MeshRenderer;
}

// Scrolls the main texture of its object's material sideways with the game clock (water, clouds, a
// conveyor).
class panTexture : public engine::Component {
public:
    float scrollSpeed = 0.5f;
    engine::Weak<engine::MeshRenderer> rend;

    void OnEnable() override;
    void Update() override;

private:
    bool found_ = false;
};
