#include "gameplay/CrashTrigger.h"

#include "engine/physics/Collider.h"
#include "level/Main.h"
#include "level/R.h"

void CrashTrigger::OnTriggerEnter(engine::Collider& other) {
    if (other.isTrigger || other.isStatic) return;
    // A won run stays won: a car crossing after the finish does not turn it into a crash.
    if (R::get && R::get->main && !R::get->main->hasEnded) R::get->main->PlayerCrash();
}
