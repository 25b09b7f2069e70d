/*
 * Turns the fingers on the screen into calls on the player. Update reads the touches each frame
 * and hands them to Handle one by one, which first sorts out those owned by the interface and then
 * picks an action by screen half. The secondary button skips this path: its event calls
 * HideObjectives directly, while a left-half touch reaches it through Push.
 */
#include "gameplay/TouchScreenFunctions.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIRoot.h"
#include "gameplay/InputManager.h"
#include "gameplay/Player.h"
#include "level/R.h"
#include "ui/level/MenuManager.h"

void TouchScreenFunctions::OnEnable() {
    if (!found_) {
        found_ = true;
        uiRoot = engine::GameObject::Find("UI Root");
        player_ = GetComponent<Player>();
    }
    // Added at each enabling and removed in OnDisable, so the two must stay paired; only the
    // lookups above are done once.
    InputManager::secondaryButtonEvent.Add(this, &TouchScreenFunctions::HideObjectives);
}

void TouchScreenFunctions::OnDisable() {
    InputManager::secondaryButtonEvent.Remove(this, &TouchScreenFunctions::HideObjectives);
}

Player* TouchScreenFunctions::Skater() {
    // The player on this object comes first; the level's registered one is used only if there is
    // none here.
    if (Player* p = player_.Get()) return p;
    return R::get ? R::get->player.Get() : nullptr;
}

void TouchScreenFunctions::HideObjectives() {
    if (MenuManager* hud = R::get ? R::get->menu.Get() : nullptr) hud->HideObjectivesOnButtonPress();
}

void TouchScreenFunctions::Push() {
    if (Player* p = Skater()) p->PushPressDown();
    HideObjectives();
}

void TouchScreenFunctions::Handle(const engine::Touchscreen::Touch& touch, int half) {
    const bool began = touch.phase == engine::TouchPhase::Began;
    // A cancelled finger (focus lost) lets go too, so the jump is never left held.
    const bool ended =
        touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled;
    // A finger that went down on a button or a menu (the pause menu's Resume) is the interface's, to its end.
    if (began) {
        if (engine::ui::UIInput::WidgetPressedThisFrame() || engine::ui::UIInput::Raycast(touch.position))
            onInterface_.insert(touch.id);
        else
            onInterface_.erase(touch.id);
    }
    if (onInterface_.contains(touch.id)) {
        // The mark goes only when the finger lifts, and the return below keeps that release from
        // reaching the jump.
        if (ended) onInterface_.erase(touch.id);
        return;
    }
    if (touch.position.x < static_cast<float>(half)) {
        if (began) Push();
    } else if (touch.position.x > static_cast<float>(half)) {
        Player* p = Skater();
        if (!p) return;
        // Both checks run in turn, so the press comes before the release for any one finger.
        if (began) p->JumpKeyPress();
        if (ended) p->JumpKeyRel();
    }
}

void TouchScreenFunctions::Update() {
    const engine::Touchscreen* screen = engine::Touchscreen::Current();
    // Without a touchscreen there is nothing to read, and the button event still works.
    if (!screen) return;
    const auto& touches = screen->Touches();
    if (touches.empty() || touches.size() > 2) return;
    const int half = engine::ui::UIRoot::ScreenSize().x / 2;
    for (const engine::Touchscreen::Touch& touch : touches) Handle(touch, half);
}
