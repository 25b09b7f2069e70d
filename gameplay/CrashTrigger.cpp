#include "gameplay/CrashTrigger.h"

#include "engine/physics/Collider.h"
#include "level/Main.h"
#include "level/R.h"

void CrashTrigger::OnTriggerEnter(engine::Collider& other) {
    if (other.isTrigger) return;
    if (R::get && R::get->main) R::get->main->PlayerCrash();
}
