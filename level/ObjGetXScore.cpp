/*
 * Words the score goal and tests it against Main's hiddenScore, not totalScore; reaching
 * scoreAmount exactly is enough.
 */
#include "level/ObjGetXScore.h"

#include <string>

#include "i18n/Lang.h"
#include "level/Main.h"
#include "level/R.h"

void ObjGetXScore::Init() {
    typeObj = "objGetXScore";
    desc = Describe({Lang::Get("GetScore"), std::to_string(scoreAmount)}, true);
}

void ObjGetXScore::Check() {
    const Main* main = R::get ? R::get->main.Get() : nullptr;
    CheckCondition(main && main->hiddenScore >= scoreAmount);
}
