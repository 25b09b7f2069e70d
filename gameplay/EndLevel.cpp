/*
 * Passes a solid collider's entry on to the level's Main as the win.
 */
#include "gameplay/EndLevel.h"

#include "engine/physics/Collider.h"
#include "level/Main.h"
#include "level/R.h"

void EndLevel::OnTriggerEnter(engine::Collider& other) {
    if (other.isTrigger) return;
    if (R::get && R::get->main) R::get->main->EndLevel();
}
