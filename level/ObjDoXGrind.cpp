/*
 * Builds the rail objective's text around nbGrind and restarts its count.
 */
#include "level/ObjDoXGrind.h"

#include <string>

#include "i18n/Lang.h"

void ObjDoXGrind::Init() {
    typeObj = "objDoXGrind";
    desc = Describe({Lang::Get("Grind"), std::to_string(nbGrind), Lang::Get("Rails")}, true);
    currentNbGrind = 0;
}
