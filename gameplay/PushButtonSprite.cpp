/*
 * Finds the button on enable, then polls the player's state each update and copies the matching
 * sprite's name to it.
 */
#include "gameplay/PushButtonSprite.h"

#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "gameplay/Player.h"
#include "level/R.h"

void PushButtonSprite::OnEnable() {
    _buttonPush = GetComponent<engine::ui::Button>();
}

void PushButtonSprite::Update() {
    if (!_buttonPush) return;
    const Player* player = R::get ? R::get->player.Get() : nullptr;
    const bool onTrick = player && player->state == "onTrick";
    const engine::Weak<engine::ui::Sprite>& shown = onTrick ? _tacleSprite : _pushSprite;
    // An unset sprite leaves the button's previous picture.
    if (shown) _buttonPush->normalSprite = shown->spriteName;
}
