#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {

// Pointer events of its object for code that needs more than a click: a HUD button held down and let go.
// Press and release come from the pointer or from code (the navigation grids send a release after their
// click).
class EventTrigger : public Component {
public:
    Event<> onPress;
    Event<> onRelease;
    Event<> onClick;
    Event<> onHoverOver;
    Event<> onHoverOut;

    void Press();
    void Release();
};

}  // namespace engine::ui
