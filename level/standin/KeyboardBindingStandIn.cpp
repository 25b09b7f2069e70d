/*
 * Turns key events into calls on the level's player, or on the start menu while it waits. The
 * player and the menu are looked up through R::get at each event, so a key does nothing while
 * there is no registry or no player.
 */
#include "level/standin/KeyboardBindingStandIn.h"

#include "engine/input/Keyboard.h"
#include "gameplay/Player.h"
#include "level/R.h"
#include "ui/level/MenuManager.h"

void KeyboardBindingStandIn::OnEnable() {
    engine::Keyboard* keys = engine::Keyboard::Current();
    if (!keys || subscription_) return;
    subscription_ = keys->changed.Add([](engine::Key key, bool down) {
        R* r = R::get;
        Player* player = r ? r->player.Get() : nullptr;
        if (!player) return;
        if (key == engine::Key::Space) {
            if (down)
                player->JumpKeyPress();
            else
                player->JumpKeyRel();
        } else if ((key == engine::Key::LeftCtrl || key == engine::Key::RightCtrl) && down) {
            MenuManager* menu = r->menu.Get();
            if (menu && menu->onWaitAfterObjectives)
                menu->HideObjectivesOnButtonPress();
            else
                player->PushPressDown();
        }
    });
}

void KeyboardBindingStandIn::OnDisable() {
    if (engine::Keyboard* keys = engine::Keyboard::Current(); keys && subscription_)
        keys->changed.Remove(subscription_);
    // Zero means not subscribed, so the next OnEnable subscribes again.
    subscription_ = 0;
}
