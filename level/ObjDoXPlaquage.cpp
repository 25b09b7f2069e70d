/*
 * Builds the landing objective's text around nbPlaquage and starts its count at zero.
 */
#include "level/ObjDoXPlaquage.h"

#include <string>

#include "i18n/Lang.h"

void ObjDoXPlaquage::Init() {
    typeObj = "objDoXPlaquage";
    desc = Describe({Lang::Get("Land"), std::to_string(nbPlaquage), Lang::Get("TricksCorrectly")}, true);
    currentNbPlaquage = 0;
}
