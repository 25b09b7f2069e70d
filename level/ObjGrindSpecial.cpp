/*
 * Keeps one flag per listed rail: CheckGrind raises flags as rails are touched, and a later Check
 * completes the objective once all are up.
 */
#include "level/ObjGrindSpecial.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "i18n/Lang.h"

void ObjGrindSpecial::Init() {
    typeObj = "objGrindSpecial";
    desc = Describe({Lang::Get(specialDesc)}, false);
    // Sized from rails, so the list must be filled before Init.
    okGrindRails.assign(rails.size(), false);
}

void ObjGrindSpecial::Check() {
    if (completed || !ModeAllows()) return;
    const bool all = std::all_of(okGrindRails.begin(), okGrindRails.end(), [](bool ok) { return ok; });
    if (all) Complete();
}

void ObjGrindSpecial::CheckGrind(engine::Collider& rail) {
    for (std::size_t i = 0; i < rails.size() && i < okGrindRails.size(); ++i)
        if (rails[i] == &rail) okGrindRails[i] = true;
}
