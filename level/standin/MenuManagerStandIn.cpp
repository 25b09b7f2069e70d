/*
 * Holds the run back until the first input. Init arms the wait; W, N, HideObjectivesOnButtonPress
 * and PushPressDown then lead to StartFromMenu, which starts the level and the player through
 * R::get.
 */
#include "level/standin/MenuManagerStandIn.h"

#include "engine/input/Keyboard.h"
#include "gameplay/Player.h"
#include "level/Main.h"
#include "level/R.h"

void MenuManagerStandIn::Init() {
    if (R::get && R::get->player) R::get->player->InitUIRef();
    Invoke([this] { onWaitAfterObjectives = true; }, waitAfterObjectivesSeconds, "waitAfterObjectives");
}

void MenuManagerStandIn::Update() {
    engine::Keyboard* keys = engine::Keyboard::Current();
    if (keys && onWaitAfterObjectives &&
        (keys->WasPressed(engine::Key::W) || keys->WasPressed(engine::Key::N)))
        StartFromMenu();
}

void MenuManagerStandIn::HideObjectivesOnButtonPress() {
    if (onWaitAfterObjectives) StartFromMenu();
}

void MenuManagerStandIn::PushPressDown() {
    if (onWaitAfterObjectives) StartFromMenu();
    if (R::get && R::get->player) R::get->player->PushPressDown();
}

void MenuManagerStandIn::StartFromMenu() {
    // Cleared first, so later input finds no wait and cannot start the run a second time.
    onWaitAfterObjectives = false;
    runStarted = true;
    R* r = R::get;
    if (!r) return;
    if (r->main) r->main->StartLevel();
    // Hiding the objectives starts the skater once more: the run opens with two pushes.
    if (r->player) r->player->StartLevel();
}
