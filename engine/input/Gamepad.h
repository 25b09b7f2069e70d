#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/InputDevice.h"

namespace engine {

// Gamepad controls by their place on the pad (south is the bottom face button whatever its label).
enum class GamepadControl {
    ButtonSouth,
    ButtonEast,
    ButtonWest,
    ButtonNorth,
    Start,
    Select,
    LeftShoulder,
    RightShoulder,
    LeftStickPress,
    RightStickPress,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftTrigger,   // 0..1
    RightTrigger,  // 0..1
    LeftStick,     // x right, y up, each -1..1
    RightStick,
    Count
};

// One gamepad: SDL game controllers in a window, or a pad fed by an input timeline. Sticks below
// kStickDeadZone read zero, so a resting stick does not drift menus.
class Gamepad : public InputDevice {
public:
    static constexpr float kStickDeadZone = 0.125f;
    static constexpr float kPressPoint = 0.5f;  // a trigger counts as pressed from here

    // How the pad's maker labels its buttons.
    enum class Style { Generic, Xbox, PlayStation, Nintendo };
    Style style = Style::Generic;

    explicit Gamepad(std::string name = "Gamepad");

    void SetButton(GamepadControl button, bool down);
    void SetTrigger(GamepadControl trigger, float value);
    void SetStick(GamepadControl stick, glm::vec2 value);
    // Everything back to rest (unplugged, focus lost).
    void ReleaseAll();

    bool IsPressed(GamepadControl button) const { return Value(static_cast<int>(button)).x >= kPressPoint; }
    glm::vec2 Stick(GamepadControl stick) const { return Value(static_cast<int>(stick)); }
    glm::vec2 Value(int control) const override;

    static bool IsStick(GamepadControl c) {
        return c == GamepadControl::LeftStick || c == GamepadControl::RightStick;
    }
    static bool IsTrigger(GamepadControl c) {
        return c == GamepadControl::LeftTrigger || c == GamepadControl::RightTrigger;
    }
    // "buttonSouth", "buttonEast", "buttonWest", "buttonNorth", "start", "select", "leftShoulder",
    // "rightShoulder", "leftStickPress", "rightStickPress", "dpad/up", "dpad/down", "dpad/left",
    // "dpad/right", "leftTrigger", "rightTrigger", "leftStick", "rightStick".
    static std::optional<GamepadControl> FromName(std::string_view name);
    static std::string_view ControlName(GamepadControl control);
    static std::string NameList();
    // What is printed on a control of a pad of this style ("A" for the south button of an Xbox pad, "B" on
    // a Nintendo one, "Cross" on a PlayStation one), for texts that name a button.
    static std::string ButtonLabel(GamepadControl control, Style style);
    static std::vector<int> ControlsFor(std::string_view path);

    // Raised at each change, as it is fed.
    Event<GamepadControl, glm::vec2> changed;

private:
    void Set(GamepadControl control, glm::vec2 value);
    std::array<glm::vec2, static_cast<std::size_t>(GamepadControl::Count)> values_{};
};

}  // namespace engine
