/*
 * Forwards the actions of InputControls to the static events that gameplay and menus subscribe to.
 * Awake builds the wrapper and hooks up its callbacks before OnEnable switches the map on, so
 * OnEnable relies on controls being there. Button callbacks raise their event at once through a
 * handler, while the menu stick is only stored in axeJoystick and turned into single flicks by
 * Update.
 */
#include "gameplay/InputManager.h"

#include "engine/core/Engine.h"
#include "engine/input/Mouse.h"

namespace {
using Context = engine::InputAction::CallbackContext;
}

void InputManager::Awake() {
    // A later copy returns before it makes controls, so its OnEnable, OnDisable and OnDestroy find
    // another instance and leave touch simulation and the player map alone.
    if (instance && instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    controls = std::make_unique<InputControls>();
    AttachCallbacks();
    engine::DontDestroyOnLoad(gameObject());
}

void InputManager::AttachCallbacks() {
    InputControls::PlayerActions player = controls->Player();
    if (engine::InputAction* a = player.MainButton()) {
        a->started.Add([this](const Context&) { TapInput(); });
        a->canceled.Add([this](const Context&) { ReleaseMainButton(); });
    }
    if (engine::InputAction* a = player.SecondaryButton())
        a->started.Add([this](const Context&) { SecondaryButton(); });
    if (engine::InputAction* a = player.PauseButton())
        a->performed.Add([this](const Context&) { PauseInput(); });
    if (engine::InputAction* a = player.MenuNavigation()) {
        a->performed.Add([this](const Context& c) { axeJoystick = c.value; });
        // Back at rest is no "performed": without this a stick let go at once would never re-arm.
        a->canceled.Add([this](const Context& c) { axeJoystick = c.value; });
    }
    if (engine::InputAction* a = player.TouchPress())
        a->started.Add([this](const Context&) {
            if (engine::InputAction* touch = controls->Player().Touch()) refInput = touch->ReadValue();
        });
    if (engine::InputAction* a = player.Touch())
        a->performed.Add([this](const Context& c) { refInput = c.value; });
    if (engine::InputAction* a = player.Movement())
        a->performed.Add([this](const Context& c) {
            // With refInput at (2, 1) and a new value of (5, 5), dir is (3, 4) and direction (0.6,
            // 0.8). A zero-length dir gives a zero direction, since normalizing it would divide by
            // zero.
            next = c.value;
            dir = next - refInput;
            direction = glm::length(dir) > 0.0f ? glm::normalize(dir) : glm::vec2(0.0f);
        });
}

void InputManager::OnEnable() {
    if (instance != this || !controls) return;
    engine::Mouse::SetTouchSimulation(true);
    controls->Player().Enable();
}

void InputManager::OnDisable() {
    if (instance != this || !controls) return;
    controls->Player().Disable();
}

void InputManager::OnDestroy() {
    if (instance != this) return;
    instance = nullptr;
    engine::Mouse::SetTouchSimulation(false);
}

void InputManager::TapInput() {
    if (inMenu) {
        if (!menuValidationEvent.Empty()) menuValidationEvent.Invoke();
    } else if (!mainButtonEvent.Empty()) {
        mainButtonEvent.Invoke();
    }
}

void InputManager::ReleaseMainButton() {
    // Dropped in a menu, where the matching press went to menuValidationEvent instead.
    if (!inMenu && !mainButtonReleaseEvent.Empty()) mainButtonReleaseEvent.Invoke();
}

void InputManager::SecondaryButton() {
    if (!secondaryButtonEvent.Empty()) secondaryButtonEvent.Invoke();
}

void InputManager::PauseInput() {
    // Only a level has a main-button listener (the skater): elsewhere the pause button does nothing.
    if (!mainButtonEvent.Empty() && !pauseEvent.Empty()) pauseEvent.Invoke();
}

void InputManager::CheckIfInMenu() {
    inMenu = !menuValidationEvent.Empty();
}

void InputManager::Update() {
    if (!inMenu) return;
    const float x = axeJoystick.x;
    const float y = axeJoystick.y;
    // Each direction fires once past 0.5 and re-arms on coming back; one nobody listens to does neither.
    auto flick = [](OnRightEvent& event, bool beyond, bool& reached) {
        if (event.Empty()) return;
        if (beyond && !reached) {
            reached = true;
            event.Invoke();
        } else if (!beyond) {
            reached = false;
        }
    };
    // An x of 0.3, 0.6, 0.9, 0.4, 0.7 over five frames fires rightEvent at 0.6 and again at 0.7.
    // Exactly 0.5 counts as back.
    flick(rightEvent, x > 0.5f, rightReached);
    flick(leftEvent, x < -0.5f, leftReached);
    flick(upEvent, y > 0.5f, upReached);
    flick(downEvent, y < -0.5f, downReached);
}
