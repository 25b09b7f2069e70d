#pragma once

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

// Stands in for the scene's render settings until the renderer lands: the ambient light colour a light
// switch dims. One per scene, made by the level builder (not while the scene's systems step).
class RenderSettingsStandIn : public engine::SceneSystem {
public:
    glm::vec4 ambientLight{0.55f, 0.57f, 0.62f, 1.0f};

    static RenderSettingsStandIn* Active() {
        engine::Engine* e = engine::Engine::TryCurrent();
        return e ? e->ActiveScene().GetSystem<RenderSettingsStandIn>() : nullptr;
    }
};
