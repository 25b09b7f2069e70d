#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Widget;
}

// Gives the 3D piece on its object the alpha of an interface widget, every frame: a layer that must stand
// behind the interface's 3D pieces (the end screen's night behind its winner) is drawn in 3D, while the
// widget keeps the fades the game plays on it.
class MaterialFollowsAlpha : public engine::Component {
public:
    engine::Weak<engine::ui::Widget> source;
    float alphaScale = 1.0f;

    void Start() override { LateUpdate(); }
    void LateUpdate() override;
};
