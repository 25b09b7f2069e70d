/*
 * Reports a passed gap to the objective manager if the level has one, then logs it and destroys
 * the marker either way.
 */
#include "gameplay/TriggerGap.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "gameplay/PlayerTrace.h"
#include "level/ObjectiveManager.h"
#include "level/R.h"

void TriggerGap::OnTriggerEnter(engine::Collider& other) {
    if (passed_ || !other.CompareTag("Character")) return;
    // Set before anything else, so a further contact cannot report the gap twice.
    passed_ = true;
    if (engine::Collider* own = GetComponent<engine::Collider>(); own && R::get && R::get->objManager)
        R::get->objManager->CheckGap(*own);
    PlayerTrace::LevelEvent("gap", {{"name", gameObject()->name}});
    engine::Destroy(gameObject());
}
