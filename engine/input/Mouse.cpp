/*
 * Stores the position and button states fed to it, announces real changes through changed and
 * RaiseChanged, and passes left-button action on to the current touch screen while simulation is
 * on. State is written before listeners run, so a handler that reads Value sees the new one. The
 * simulation switch belongs to the file, not to a Mouse, so it can be set before one exists.
 */
#include "engine/input/Mouse.h"

#include <cassert>

#include "engine/input/Touchscreen.h"

namespace engine {
namespace {
Mouse* current = nullptr;
bool simulateTouch = false;
}  // namespace

Mouse::Mouse() : InputDevice(Layout::Mouse, "Mouse") {
    assert(current == nullptr && "only one Mouse at a time");
    current = this;
}

Mouse::~Mouse() {
    if (current == this) current = nullptr;
}

Mouse* Mouse::Current() {
    return current;
}

void Mouse::SetTouchSimulation(bool on) {
    if (simulateTouch == on) return;
    simulateTouch = on;
    // A simulated finger still down when simulation stops would never lift.
    if (!on && current && current->IsPressed(kLeftButton))
        if (Touchscreen* screen = Touchscreen::Current())
            screen->Feed(kSimulatedTouch, TouchPhase::Canceled, current->position_);
}

bool Mouse::TouchSimulation() {
    return simulateTouch;
}

void Mouse::Move(glm::vec2 pixel) {
    if (pixel == position_) return;
    position_ = pixel;
    changed.Invoke(kPosition, false, pixel);
    RaiseChanged(kPosition);
    // The simulated finger is down only while the left button is, so plain hovering sends the
    // touch screen nothing.
    if (simulateTouch && buttons_[kLeftButton])
        if (Touchscreen* screen = Touchscreen::Current())
            screen->Feed(kSimulatedTouch, TouchPhase::Moved, pixel);
}

void Mouse::SetButton(int button, bool down, glm::vec2 pixel) {
    if (button < kLeftButton || button > kMiddleButton) return;
    // Moving comes before the button check, so a release at a new pixel gives the finger Moved and
    // then Ended, while a press moves with the finger still up.
    Move(pixel);
    if (buttons_[button] == down) return;
    buttons_[button] = down;
    changed.Invoke(button, down, pixel);
    RaiseChanged(button);
    if (simulateTouch && button == kLeftButton)
        if (Touchscreen* screen = Touchscreen::Current())
            screen->Feed(kSimulatedTouch, down ? TouchPhase::Began : TouchPhase::Ended, pixel);
}

glm::vec2 Mouse::Value(int control) const {
    if (control == kPosition) return position_;
    // Ids past either end of the enum fall through to zero, so IsPressed is false for them.
    if (control > kPosition && control < kControlCount)
        return glm::vec2(buttons_[control] ? 1.0f : 0.0f, 0.0f);
    return glm::vec2(0.0f);
}

std::vector<int> Mouse::ControlsFor(std::string_view path) {
    if (path == "position") return {kPosition};
    if (path == "leftButton") return {kLeftButton};
    if (path == "rightButton") return {kRightButton};
    if (path == "middleButton") return {kMiddleButton};
    return {};
}

std::optional<int> Mouse::ButtonFromName(std::string_view name) {
    if (name == "left") return kLeftButton;
    if (name == "right") return kRightButton;
    if (name == "middle") return kMiddleButton;
    return std::nullopt;
}

std::string_view Mouse::ButtonName(int button) {
    switch (button) {
        case kLeftButton:
            return "left";
        case kRightButton:
            return "right";
        case kMiddleButton:
            return "middle";
        default:
            // Covers kPosition, the id Move passes to changed; ButtonFromName does not take this
            // word back.
            return "move";
    }
}

}  // namespace engine
