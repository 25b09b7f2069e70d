#include "gameplay/changeLighting.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "gameplay/PlayerTrace.h"
#include "gameplay/standin/RenderSettingsStandIn.h"

void changeLighting::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Character")) return;
    RenderSettingsStandIn* settings = RenderSettingsStandIn::Active();
    if (!settings) {
        engine::Log::Warning("changeLighting: the scene has no render settings to dim");
        return;
    }
    settings->ambientLight = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    PlayerTrace::LevelEvent("light", {{"name", gameObject()->name}});
}
