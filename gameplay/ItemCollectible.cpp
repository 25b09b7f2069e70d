/*
 * Collects the item when a collider tagged "Character" enters it, telling the objectives, the HUD
 * and the trace before the object is destroyed.
 */
#include "gameplay/ItemCollectible.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "gameplay/PlayerTrace.h"
#include "level/ObjectiveManager.h"
#include "level/R.h"
#include "level/standin/MenuManagerStandIn.h"

void ItemCollectible::OnTriggerEnter(engine::Collider& other) {
    if (taken_ || !other.CompareTag("Character")) return;
    // Set first, so another "Character" collider entering before the object is gone cannot count
    // it twice.
    taken_ = true;
    R* r = R::get;
    if (engine::Collider* own = GetComponent<engine::Collider>(); own && r && r->objManager)
        r->objManager->CheckSpecialItem(*own);
    if (r && r->menu) r->menu->AddMoreToScoreSpecialObject();
    PlayerTrace::LevelEvent("item", {{"name", gameObject()->name}});
    if (destroyFX) engine::Instantiate(*destroyFX, transform().Position(), transform().Rotation());
    engine::Destroy(gameObject());
}
