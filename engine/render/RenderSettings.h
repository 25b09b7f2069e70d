#pragma once

#include <glm/glm.hpp>

#include "engine/core/Scene.h"

namespace engine {

// The look of one scene: ambient light and distance fog. Each scene has its own, so a level that dims its
// light leaves the next scene as it was built. A scene's settings are made by its first camera (or by Of),
// outside the physics step: Of must not add them while the scene's systems are stepping.
class RenderSettings : public SceneSystem {
public:
    glm::vec4 ambientLight{0.55f, 0.57f, 0.62f, 1.0f};
    bool fog = false;
    glm::vec4 fogColor{0.53f, 0.81f, 0.92f, 1.0f};
    float fogStartDistance = 40.0f;
    float fogEndDistance = 160.0f;

    // The settings of a scene, added to it when it has none yet (call outside a physics step).
    static RenderSettings& Of(Scene& scene);
    // The active scene's.
    static RenderSettings& Active();
};

}  // namespace engine
