/*
 * Finds a scene's render settings, adding them on first request so that later calls return the
 * same object.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"

namespace engine {

RenderSettings& RenderSettings::Of(Scene& scene) {
    if (auto* s = scene.GetSystem<RenderSettings>()) return *s;
    return *scene.AddSystem<RenderSettings>();
}

RenderSettings& RenderSettings::Active() {
    return Of(Engine::Current().ActiveScene());
}

}  // namespace engine
