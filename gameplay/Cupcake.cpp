/*
 * Handles one pick-up from touch to removal: counts it in the level's Main, refreshes the HUD,
 * spawns the effects and destroys the object. Parts of the level that are absent are skipped one
 * by one, so the cupcake is still removed.
 */
#include "gameplay/Cupcake.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "gameplay/PlayerTrace.h"
#include "level/Main.h"
#include "level/R.h"
#include "level/standin/MenuManagerStandIn.h"
#include "level/standin/TweenComponentStandIn.h"

void Cupcake::OnTriggerEnter(engine::Collider& other) {
    if (taken_ || !other.CompareTag("Character")) return;
    taken_ = true;
    R* r = R::get;
    if (r && r->main) {
        ++r->main->totalCupcake;
        if (r->menu) r->menu->labelCupcake.text = std::to_string(r->main->totalCupcake);
        PlayerTrace::LevelEvent("cupcake", {{"totalCupcake", r->main->totalCupcake}});
    }
    if (r && r->_cupcakesTweenScale) {
        r->_cupcakesTweenScale->SetEnabled(true);
        r->_cupcakesTweenScale->ResetToBeginning();
    }
    if (r && r->_cupcakesparticles && _collectCupcakesFX) {
        const engine::Transform& at = r->_cupcakesparticles->transform();
        engine::Instantiate(*_collectCupcakesFX, at.Position(), at.Rotation());
    }
    if (destroyFX) engine::Instantiate(*destroyFX, transform().Position(), transform().Rotation());
    // Comes last: the effect above still reads this object's transform.
    engine::Destroy(gameObject());
}
