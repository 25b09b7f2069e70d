#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

// Stands in for the input hub until it lands: the static menu and pause events the screens subscribe to,
// raised from the keyboard once per frame. Arrows move and Space or Enter validate while a menu navigator
// listens; Escape pauses while a level runs. The builders of the level's end screen and of the level map
// place one on an object of their scene.
class InputManagerStandIn : public engine::Component {
public:
    inline static engine::Event<> pauseEvent;
    inline static engine::Event<> menuValidationEvent;
    inline static engine::Event<> upEvent;
    inline static engine::Event<> downEvent;
    inline static engine::Event<> rightEvent;
    inline static engine::Event<> leftEvent;
    // A menu navigator listens: the main button validates instead of jumping.
    inline static bool inMenu = false;

    static void CheckIfInMenu() { inMenu = !menuValidationEvent.Empty(); }
    // The hub's handlers, public so that other code raises the same events.
    static void TapInput();
    static void PauseInput();

    void Update() override;
};
