/*
 * Sets the scene's ambient light when the skater enters, then logs the event. Entering again
 * writes the same value, so repeated contacts do not darken the scene further.
 */
#include "gameplay/changeLighting.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderSettings.h"
#include "gameplay/PlayerTrace.h"

void changeLighting::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Character")) return;
    // Looked up, not made: trigger events arrive while the scene's systems step.
    auto* settings = engine::Engine::Current().ActiveScene().GetSystem<engine::RenderSettings>();
    // With no settings in the scene, only a warning is written and no event is logged.
    if (!settings) {
        engine::Log::Warning("changeLighting: the scene has no render settings to dim");
        return;
    }
    settings->ambientLight = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    PlayerTrace::LevelEvent("light", {{"name", gameObject()->name}});
}
