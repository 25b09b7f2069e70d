#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Gamepad.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"

union SDL_Event;

namespace engine {

// The program's devices and their SDL side: the keyboard, the mouse, the touch screen and every gamepad.
// The window's events come in through HandleEvent; input timelines call the same feeding methods, so both
// reach the devices (and through them the actions) and the interface's pointer in the same way.
// One InputSystem at a time (it makes the current keyboard, mouse and touch screen).
class InputSystem {
public:
    InputSystem();
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;
    static InputSystem* Current();

    Keyboard& keyboard() { return keyboard_; }
    Mouse& mouse() { return mouse_; }
    Touchscreen& touchscreen() { return touchscreen_; }

    // Starts SDL's game controllers: reads "gamecontrollerdb.txt" from `mappingsFolder` when there is one
    // (SDL's own database covers the common pads), opens the pads already plugged in; later ones arrive
    // through HandleEvent. False with the reason when the subsystem cannot start (play goes on without).
    bool OpenGameControllers(const std::string& mappingsFolder, std::string* error);
    // A pad fed by code (headless timelines); it stays until RemoveGamepad.
    Gamepad& AddGamepad(std::string name);
    void RemoveGamepad(Gamepad& pad);
    const std::vector<std::unique_ptr<Gamepad>>& Gamepads() const { return gamepads_; }

    // Call once a frame before feeding: last frame's edges and ended touches go.
    void BeginFrame();
    // Keys by scancode, mouse, fingers and game controllers of the window; others are ignored.
    void HandleEvent(const SDL_Event& event);
    // Everything held is let go (done when the application loses the focus, so nothing stays pressed
    // while the game is away).
    void ReleaseAll();

    // Feeding with the pointer: the mouse and fingers also reach the interface (engine::ui::UIInput).
    void MouseButton(int button, bool down, glm::vec2 pixel);
    void MouseMove(glm::vec2 pixel);
    void Finger(int id, TouchPhase phase, glm::vec2 pixel);

private:
    void AddController(int deviceIndex);
    void RemoveController(int instanceId);
    Gamepad* PadFor(int instanceId);

    Keyboard keyboard_;
    Mouse mouse_;
    Touchscreen touchscreen_;
    std::vector<std::unique_ptr<Gamepad>> gamepads_;
    struct Controller {
        void* handle = nullptr;  // SDL_GameController
        Gamepad* pad = nullptr;
        glm::vec2 sticks[2]{};  // raw axes, before the pad's dead zone
    };
    std::map<int, Controller> controllers_;  // by SDL instance id
    bool controllersOpen_ = false;
    std::uint64_t focus_ = 0;
};

}  // namespace engine
