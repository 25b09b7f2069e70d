#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/InputAction.h"
#include "gameplay/InputControls.h"

// The persistent input hub: turns the action callbacks of "InputControls" into the game's own static
// events. The first hub made stays for the whole run (instance); a copy made later removes its object.
// The events outlive scenes, so subscribers remove themselves when disabled.
//
// With a menu navigator listening (inMenu, set by CheckIfInMenu), the main button validates a menu entry
// instead of reaching the skater, and the stick flicks fire once per push past 0.5.
class InputManager : public engine::Component {
public:
    using OnMainButtonEvent = engine::Event<>;
    using OnMainButtonReleaseEvent = engine::Event<>;
    using OnSecondaryButtonEvent = engine::Event<>;
    using OnPauseEvent = engine::Event<>;
    using OnMenuValidztionEvent = engine::Event<>;
    using OnUpEvent = engine::Event<>;
    using OnDownEvent = engine::Event<>;
    using OnRightEvent = engine::Event<>;
    using OnLeftEvent = engine::Event<>;

    inline static InputManager* instance = nullptr;
    std::unique_ptr<InputControls> controls;
    bool inMenu = false;
    glm::vec2 axeJoystick{0.0f};
    bool upReached = false;
    bool downReached = false;
    bool rightReached = false;
    bool leftReached = false;

    inline static OnMainButtonEvent mainButtonEvent;
    inline static OnMainButtonReleaseEvent mainButtonReleaseEvent;
    inline static OnSecondaryButtonEvent secondaryButtonEvent;
    inline static OnPauseEvent pauseEvent;
    inline static OnMenuValidztionEvent menuValidationEvent;
    inline static OnUpEvent upEvent;
    inline static OnDownEvent downEvent;
    inline static OnRightEvent rightEvent;
    inline static OnLeftEvent leftEvent;

    // The swipe vector (kept, read by nothing).
    glm::vec2 refInput{0.0f};
    glm::vec2 next{0.0f};
    glm::vec2 dir{0.0f};
    glm::vec2 direction{0.0f};

    // The handlers of the action callbacks; other code may raise the same events through them.
    void TapInput();
    void ReleaseMainButton();
    void SecondaryButton();
    void PauseInput();
    // inMenu = a menu navigator listens to menuValidationEvent. Navigators call it after subscribing and
    // after unsubscribing.
    void CheckIfInMenu();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void AttachCallbacks();
};
