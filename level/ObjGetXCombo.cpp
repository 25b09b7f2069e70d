/*
 * Words the combo goal and compares it with the player's current combo at each check; with no
 * player it stays unmet.
 */
#include "level/ObjGetXCombo.h"

#include <string>

#include "gameplay/Player.h"
#include "i18n/Lang.h"
#include "level/R.h"

void ObjGetXCombo::Init() {
    typeObj = "objGetXCombo";
    desc = Describe({Lang::Get("GetCombo"), std::to_string(comboAmount)}, true);
}

void ObjGetXCombo::Check() {
    const Player* player = R::get ? R::get->player.Get() : nullptr;
    CheckCondition(player && player->combo >= comboAmount);
}
