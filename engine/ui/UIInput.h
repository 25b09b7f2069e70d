#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

union SDL_Event;

namespace engine {
class GameObject;
}

namespace engine::ui {

// The interface's pointer: mouse, touches and taps from code all take the same path. Events are queued and
// handled during the frame (in the roots' Update), so click handlers run inside the frame like any game code.
//
// A press goes to the top-most enabled hit box under the pointer (see Raycast). A release over the object
// that was pressed is a click: its Button's handlers run once, its EventTrigger's onClick fires. Moving
// further than a few pixels inside a scroll view turns the press into a drag and cancels the click. The mouse
// also hovers. Pixel coordinates are the drawable's, origin at the top left.
class UIInput {
public:
    static constexpr int kMouse = -1;
    static constexpr int kTap = -2;  // taps from code

    static void PointerDown(int id, glm::vec2 pixel);
    static void PointerMove(int id, glm::vec2 pixel);
    static void PointerUp(int id, glm::vec2 pixel);

    // Taps the widget at this object path ("EndLevelUI/ObjectivesPanel/NextLevel") at its centre on screen,
    // through the same hit test as a finger. False, with the reason, when the object is missing, inactive,
    // has nothing to tap, is off screen or covered by another widget.
    static bool TapWidget(std::string_view path, std::string* error = nullptr);

    // Mouse buttons, mouse motion and touches of the window; other events are ignored.
    static void HandleEvent(const SDL_Event& event);

    // The top-most object with an enabled hit box under this pixel, or null.
    static GameObject* Raycast(glm::vec2 pixel);
    // Where a tap aimed at this object lands, in pixels; false when it has nothing to tap.
    static bool ScreenPoint(const GameObject& go, glm::vec2& pixel);

    // A press landed on a widget during this frame (the game under the interface leaves it alone, even
    // when the click has already closed the menu it landed on).
    static bool WidgetPressedThisFrame();
    static GameObject* Hovered();
    static GameObject* Pressed(int id);
    // Handles the queued events now (the roots call it once a frame; tests may call it directly).
    static void ProcessEvents();
    // Forgets queued events and pointers (tests, scene changes).
    static void Reset();

    static float mouseDragThreshold;  // pixels
    static float touchDragThreshold;
};

// "UI Root/HUD/FillJump": the names from the top of the hierarchy down.
std::string PathOf(const GameObject& go);

}  // namespace engine::ui
