/*
 * Turns direction and validation input, arriving as input hub events or as keyboard presses polled
 * each frame, into a selected index in the button grid. Up and down go straight to the grid move;
 * left and right are first offered to the level map, then to the carousel, and only otherwise move
 * along the grid. A change of selection ends with the hand being placed on the new button, and
 * LateUpdate repeats that placement while a short follow window lasts. Validation clicks the
 * button at the index, limited by a cooldown that Update counts down.
 */
#include "ui/level/MenuNavigation.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRoot.h"
#include "frontend/MenuPrincipalManager.h"
#include "gameplay/InputManager.h"
#include "shop/UIChangeMenu.h"

using Hub = InputManager;

namespace {

void CheckIfInMenu() {
    if (InputManager::instance) InputManager::instance->CheckIfInMenu();
}

// The lowest screen row (pixels, y down) the hand's pictures reach.
float LowestRow(const engine::GameObject& hand) {
    // Starts far above the screen, so a hand with no picture under a UI root never counts as
    // hanging off.
    float lowest = -1e9f;
    for (const engine::ui::Sprite* picture : hand.GetComponentsInChildren<engine::ui::Sprite>(true)) {
        const engine::ui::UIRoot* root = picture->Root();
        if (!root) continue;
        for (const glm::vec3& corner : picture->WorldCorners()) lowest = std::max(lowest, root->WorldToScreen(corner).y);
    }
    return lowest;
}

// Under a button at the screen's bottom edge the hand would hang off the screen: it points down from above.
void KeepHandOnScreen(engine::GameObject& hand) {
    // The upright scale comes back before measuring. Without it, a hand flipped at the bottom edge
    // would stay flipped after moving to a higher button.
    hand.transform().SetLocalScale(1.0f);
    if (LowestRow(hand) > static_cast<float>(engine::ui::UIRoot::ScreenSize().y))
        hand.transform().SetLocalScale(glm::vec3(1.0f, -1.0f, 1.0f));
}

// Index of the first entry on the cell, or -1 if the cell is empty; where two entries share a
// cell, the lower index wins.
int FirstAt(const std::vector<UICoordinate>& entries, int x, int y) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].x == x && entries[i].y == y) return static_cast<int>(i);
    return -1;
}

}  // namespace

// With the default 8 by 6 grid and nine entries, a move down from row 0 gives -1, which wraps to
// row 5. If that cell is empty, the search below tries rows 5 to 1 of the same column before
// falling back to the nearest entry. An invalid current index is returned unchanged.
int MenuNavigation::ChangeMenuSelect(int dx, int dy, const std::vector<UICoordinate>& entries,
                                     int current) const {
    const int n = static_cast<int>(entries.size());
    if (n == 0 || current < 0 || current >= n) return current;
    const int cx = entries[current].x, cy = entries[current].y;

    // Wrapping compares with the entry count, not with the grid's size.
    int tx = cx + dx;
    if (tx > n - 1) tx -= xGridSize;
    if (tx < 0) tx += xGridSize;
    int ty = cy + dy;
    if (ty > n - 1) ty -= yGridSize;
    if (ty < 0) ty += yGridSize;

    if (int exact = FirstAt(entries, tx, ty); exact >= 0) return exact;

    const bool vertical = std::abs(dx) < std::abs(dy);
    if (vertical && dy > 0) {
        // Starts one row further on because the target cell itself was just found empty.
        for (int i = 1; ty + i < kSearchRows; ++i)
            if (int hit = FirstAt(entries, tx, ty + i); hit >= 0) return hit;
    } else if (vertical && dy < 0) {
        for (int i = 0; i < ty; ++i)
            if (int hit = FirstAt(entries, tx, ty - i); hit >= 0) return hit;
    } else if (!vertical && dx > 0) {
        for (int i = 0; tx + i < kSearchColumns; ++i)
            if (int hit = FirstAt(entries, tx + i, ty); hit >= 0) return hit;
    } else if (!vertical && dx < 0) {
        for (int i = 0; i < tx; ++i)
            if (int hit = FirstAt(entries, tx - i, ty); hit >= 0) return hit;
    }

    // The nearest entry beyond the current one in the move's direction; ties keep the earlier entry.
    int best = -1;
    // An entry must score below this to be chosen; the default grid gives 4800.
    int bestDistance = xGridSize * yGridSize * 100;
    for (int i = 0; i < n; ++i) {
        if (i == current) continue;
        const int x = entries[i].x, y = entries[i].y;
        int distance = 0;
        if (vertical) {
            if (!(dy > 0 ? y > cy : y < cy)) continue;
            // Drift across the move costs ten times the distance along it. Moving up from (2,1),
            // an entry at (3,4) scores 13 and beats one at (4,2), which scores 21.
            distance = std::abs(cx - x) * 10 + std::abs(cy - y);
        } else {
            if (dx == 0 || !(dx > 0 ? x > cx : x < cx)) continue;
            distance = std::abs(cx - x) + std::abs(cy - y) * 10;
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best >= 0 ? best : current;
}

void MenuNavigation::OnEnable() {
    // The flag keeps Add and Remove paired, so a repeated enable does not register the handlers
    // twice.
    if (_subscribed) return;
    _subscribed = true;
    Hub::menuValidationEvent.Add(this, &MenuNavigation::SelectMenu);
    Hub::upEvent.Add(this, &MenuNavigation::GoToUp);
    Hub::downEvent.Add(this, &MenuNavigation::GoToDown);
    Hub::rightEvent.Add(this, &MenuNavigation::GoToRight);
    Hub::leftEvent.Add(this, &MenuNavigation::GoToLeft);
    // Asked only once all handlers are registered, and likewise in OnDisable once they are all
    // removed.
    CheckIfInMenu();
}

void MenuNavigation::OnDisable() {
    if (!_subscribed) return;
    _subscribed = false;
    Hub::menuValidationEvent.Remove(this, &MenuNavigation::SelectMenu);
    Hub::upEvent.Remove(this, &MenuNavigation::GoToUp);
    Hub::downEvent.Remove(this, &MenuNavigation::GoToDown);
    Hub::rightEvent.Remove(this, &MenuNavigation::GoToRight);
    Hub::leftEvent.Remove(this, &MenuNavigation::GoToLeft);
    CheckIfInMenu();
}

void MenuNavigation::Start() {
    SetHandToSelectedPosition();
    // Hidden until asked for; a screen may have asked before this first frame.
    if (!_handWanted) DeactivateSelectingHand();
    _followLeft = kFollowSeconds;
}

void MenuNavigation::Update() {
    // Counts in unscaled time and before the keyboard check, so the cooldown also runs out when
    // there is no keyboard.
    if (timer > 0.0f) timer -= engine::Time::unscaledDeltaTime;
    // The arrows and Enter of a keyboard move and validate as the stick and the main button do.
    const engine::Keyboard* keys = engine::Keyboard::Current();
    if (!keys) return;
    using engine::Key;
    if (keys->WasPressed(Key::UpArrow)) GoToUp();
    if (keys->WasPressed(Key::DownArrow)) GoToDown();
    if (keys->WasPressed(Key::RightArrow)) GoToRight();
    if (keys->WasPressed(Key::LeftArrow)) GoToLeft();
    // Comes after the arrows, so an arrow and Enter pressed in the same frame validate the newly
    // selected entry.
    if (keys->WasPressed(Key::Enter)) SelectMenu();
}

void MenuNavigation::LateUpdate() {
    // Panels may still be growing or sliding in: the hand keeps to its button for a moment.
    if (_followLeft <= 0.0f) return;
    _followLeft -= engine::Time::deltaTime;
    SetHandToSelectedPosition();
}

// A press 0.1 s after an accepted one is dropped, while one 0.3 s after it clicks. An entry
// without a button still starts the cooldown.
void MenuNavigation::SelectMenu() {
    if (timer > 0.0f) return;
    if (buttonSelected < 0 || buttonSelected >= static_cast<int>(UiArray.size())) return;
    engine::ui::Button* button = UiArray[buttonSelected].button.Get();
    timer = kValidationCooldown;
    if (!button) return;
    // Kept before the click: the click may leave the screen and take the button with it.
    engine::Weak<engine::ui::EventTrigger> trigger = button->GetComponent<engine::ui::EventTrigger>();
    // The cooldown is already set here, so a click that leads to Initialisation leaves it at zero.
    // Only the local weak trigger is used afterwards, and it is tested again because the click may
    // have destroyed it.
    button->Click();
    if (trigger) trigger->Release();
}

// When no other entry can be reached the index stays the same, but the hand still appears.
void MenuNavigation::Move(int dx, int dy) {
    buttonSelected = ChangeMenuSelect(dx, dy, UiArray, buttonSelected);
    ActivateSelectingHand();
    SetHandToSelectedPosition();
}

// Grid rows count upwards, so up is +1, unlike the screen rows used to measure the hand.
void MenuNavigation::GoToUp() {
    Move(0, 1);
}
void MenuNavigation::GoToDown() {
    Move(0, -1);
}
void MenuNavigation::GoToRight() {
    Sideways(1);
}
void MenuNavigation::GoToLeft() {
    Sideways(-1);
}

void MenuNavigation::Sideways(int d) {
    // Here the selection stays on its entry and the press changes the level instead; the follow
    // window restarts so that the hand keeps up with a moving button.
    if (MenuPrincipalManager* map = menuScript.Get(); map && buttonSelected == kMapLevelEntry) {
        map->ChangeLevelNumber(d);
        ActivateSelectingHand();
        FollowSelection();
        return;
    }
    if (SteerCarousel(d)) return;
    Move(d, 0);
}

// Returns true when the carousel took the press, which stops Sideways from also moving along the
// grid.
bool MenuNavigation::SteerCarousel(int d) {
    UIChangeMenu* selection = selectionScript.Get();
    if (!selection || buttonSelected != UIChangeMenu::kCarouselEntry) return false;
    selection->Steer(d);
    ActivateSelectingHand();
    FollowSelection();
    return true;
}

// Without a hand, a valid index or a button, the hand stays where it was. The position is set
// before the edge check, which measures the hand at its new place.
void MenuNavigation::SetHandToSelectedPosition() {
    engine::GameObject* h = hand.Get();
    if (!h || buttonSelected < 0 || buttonSelected >= static_cast<int>(UiArray.size())) return;
    engine::ui::Button* button = UiArray[buttonSelected].button.Get();
    if (!button) return;
    h->transform().SetPosition(button->transform().Position());
    KeepHandOnScreen(*h);
}

void MenuNavigation::ActivateSelectingHand() {
    // Recorded even when there is no hand yet, so that Start does not hide a hand requested before
    // the first frame.
    _handWanted = true;
    if (engine::GameObject* h = hand.Get()) h->SetActive(true);
}

void MenuNavigation::DeactivateSelectingHand() {
    _handWanted = false;
    if (engine::GameObject* h = hand.Get()) h->SetActive(false);
}

// Clearing the timer lets the first validation through at once. Whether the hand is visible is
// left unchanged.
void MenuNavigation::Initialisation() {
    buttonSelected = 0;
    timer = 0.0f;
    SetHandToSelectedPosition();
    _followLeft = kFollowSeconds;
}
