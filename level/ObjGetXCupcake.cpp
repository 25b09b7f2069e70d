/*
 * Words the cupcake goal and tests it against the run's total, which Main keeps; with no Main it
 * stays unmet.
 */
#include "level/ObjGetXCupcake.h"

#include <string>

#include "i18n/Lang.h"
#include "level/Main.h"
#include "level/R.h"

void ObjGetXCupcake::Init() {
    typeObj = "objGetXCupcake";
    desc = Describe({Lang::Get("Get"), std::to_string(cupcakeAmount), Lang::Get("Cupcakes")}, true);
}

void ObjGetXCupcake::Check() {
    const Main* main = R::get ? R::get->main.Get() : nullptr;
    CheckCondition(main && main->totalCupcake >= cupcakeAmount);
}
