/*
 * Counts overlapping rails per tag, raising a flag on entry and clearing it once the count is back
 * at zero; each entry also goes to the objective manager.
 */
#include "gameplay/ColliderGrind.h"

#include "engine/physics/Collider.h"
#include "level/ObjectiveManager.h"
#include "level/R.h"

void ColliderGrind::OnTriggerEnter(engine::Collider& other) {
    const bool front = other.CompareTag("Rail");
    const bool back = other.CompareTag("Rail2");
    if (!front && !back) return;
    if (front) {
        ++nbTouchedRails;
        touchingRail = true;
    } else {
        ++nbTouchedRails2;
        touchingRail2 = true;
    }
    if (R::get && R::get->objManager) R::get->objManager->CheckSpecialGrind(other);
}

void ColliderGrind::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag("Rail")) {
        --nbTouchedRails;
        // Moving from one rail onto the next counts 1, 2, 1, so the flag holds until the last
        // exit.
        if (nbTouchedRails <= 0) touchingRail = false;
    } else if (other.CompareTag("Rail2")) {
        --nbTouchedRails2;
        if (nbTouchedRails2 <= 0) touchingRail2 = false;
    }
}
