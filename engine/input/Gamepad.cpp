/*
 * Holds one two-component value per control and sends each write through a single setter that
 * stores it and announces it only when it differs. The button, trigger and stick setters first
 * check the kind of control and bring the value into range, so readers can take the stored values
 * as they are. One table of names, indexed by control, serves lookups both ways, and the labels
 * for a pad style are worked out apart from the stored state.
 */
#include "engine/input/Gamepad.h"

#include <algorithm>

namespace engine {
namespace {

// The position in this table is the enum's value, so a control added or moved in GamepadControl
// must be added or moved here too.
constexpr std::string_view kNames[] = {
    "buttonSouth",  "buttonEast",    "buttonWest",     "buttonNorth",     "start",     "select",
    "leftShoulder", "rightShoulder", "leftStickPress", "rightStickPress", "dpad/up",   "dpad/down",
    "dpad/left",    "dpad/right",    "leftTrigger",    "rightTrigger",    "leftStick", "rightStick",
};
// Catches a missing or extra name at compile time, though not two names swapped.
static_assert(std::size(kNames) == static_cast<std::size_t>(GamepadControl::Count));

}  // namespace

Gamepad::Gamepad(std::string name) : InputDevice(Layout::Gamepad, std::move(name)) {}

void Gamepad::Set(GamepadControl control, glm::vec2 value) {
    auto& slot = values_[static_cast<std::size_t>(control)];
    if (slot == value) return;
    // Stored before the events go out, so a listener that calls Value reads the new one.
    slot = value;
    changed.Invoke(control, value);
    RaiseChanged(static_cast<int>(control));
}

void Gamepad::SetButton(GamepadControl button, bool down) {
    // Triggers pass this check: pressing one here stores a full pull of 1. Count would index one
    // past the end of values_.
    if (IsStick(button) || button == GamepadControl::Count) return;
    Set(button, glm::vec2(down ? 1.0f : 0.0f, 0.0f));
}

void Gamepad::SetTrigger(GamepadControl trigger, float value) {
    if (!IsTrigger(trigger)) return;
    Set(trigger, glm::vec2(std::clamp(value, 0.0f, 1.0f), 0.0f));
}

void Gamepad::SetStick(GamepadControl stick, glm::vec2 value) {
    if (!IsStick(stick)) return;
    value = glm::clamp(value, glm::vec2(-1.0f), glm::vec2(1.0f));
    // The length is tested, not each axis: (0.1, 0.05) is about 0.11 long and becomes zero, while
    // (0.1, 0.1) is about 0.14 and is kept unscaled.
    if (glm::length(value) < kStickDeadZone) value = glm::vec2(0.0f);
    Set(stick, value);
}

void Gamepad::ReleaseAll() {
    // Going through Set lets listeners hear a release for each control that was not at rest.
    for (std::size_t i = 0; i < values_.size(); ++i) Set(static_cast<GamepadControl>(i), glm::vec2(0.0f));
}

glm::vec2 Gamepad::Value(int control) const {
    if (control < 0 || control >= static_cast<int>(GamepadControl::Count)) return glm::vec2(0.0f);
    return values_[static_cast<std::size_t>(control)];
}

std::optional<GamepadControl> Gamepad::FromName(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (kNames[i] == name) return static_cast<GamepadControl>(i);
    return std::nullopt;
}

std::string_view Gamepad::ControlName(GamepadControl control) {
    const auto i = static_cast<std::size_t>(control);
    // A negative control turns into a huge index, so this one comparison covers both ends.
    return i < std::size(kNames) ? kNames[i] : "none";
}

std::string Gamepad::ButtonLabel(GamepadControl control, Style style) {
    // South, east, west, north as each maker prints them.
    static const char* faces[][4] = {{"A", "B", "X", "Y"},
                                     {"A", "B", "X", "Y"},
                                     {"Cross", "Circle", "Square", "Triangle"},
                                     {"B", "A", "Y", "X"}};
    // Rows of faces follow the order of Style: ButtonWest on PlayStation is row 2, column 2,
    // "Square".
    const int s = static_cast<int>(style);
    switch (control) {
        case GamepadControl::ButtonSouth:
        case GamepadControl::ButtonEast:
        case GamepadControl::ButtonWest:
        case GamepadControl::ButtonNorth:
            return faces[s][static_cast<int>(control) - static_cast<int>(GamepadControl::ButtonSouth)];
        case GamepadControl::Start:
            return style == Style::PlayStation ? "Options"
                   : style == Style::Nintendo  ? "+"
                   : style == Style::Xbox      ? "Menu"
                                               : "Start";
        case GamepadControl::Select:
            return style == Style::PlayStation ? "Share"
                   : style == Style::Nintendo  ? "-"
                   : style == Style::Xbox      ? "View"
                                               : "Select";
        case GamepadControl::LeftShoulder:
            return style == Style::PlayStation ? "L1" : style == Style::Nintendo ? "L" : "LB";
        case GamepadControl::RightShoulder:
            return style == Style::PlayStation ? "R1" : style == Style::Nintendo ? "R" : "RB";
        case GamepadControl::LeftTrigger:
            return style == Style::PlayStation ? "L2" : style == Style::Nintendo ? "ZL" : "LT";
        case GamepadControl::RightTrigger:
            return style == Style::PlayStation ? "R2" : style == Style::Nintendo ? "ZR" : "RT";
        // Sticks, stick presses and the d-pad have no label per style and give their path name,
        // such as "dpad/up".
        default:
            return std::string(ControlName(control));
    }
}

std::string Gamepad::NameList() {
    std::string out;
    for (std::string_view n : kNames) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

std::vector<int> Gamepad::ControlsFor(std::string_view path) {
    if (std::optional<GamepadControl> c = FromName(path)) return {static_cast<int>(*c)};
    return {};
}

}  // namespace engine
