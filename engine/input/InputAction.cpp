/*
 * Turns control changes of the devices into started, performed and canceled events. A change that
 * touches a binding makes the action read its bound controls afresh on the devices, pick the one
 * pushed furthest and compare that with the state the last pass left. Listeners run in the middle
 * of this and may disable the action, so enabled() is asked again after an event before the next
 * step.
 */
#include "engine/input/InputAction.h"

#include <algorithm>

namespace engine {

InputAction::InputAction(std::string name, Type type, std::string expectedControlType,
                         std::string interactions, PressBehavior press)
    : name_(std::move(name)),
      type_(type),
      expectedControlType_(std::move(expectedControlType)),
      interactions_(std::move(interactions)),
      press_(press) {}

InputAction::~InputAction() {
    // The subscribed lambda holds this, so it must not outlive the action. Unlike Disable, this
    // raises no canceled.
    if (subscription_) InputDevice::ControlChanged().Remove(subscription_);
}

void InputAction::Enable() {
    if (enabled()) return;
    // The subscription id is also the enabled flag. It must be set before Update below, or a stick
    // already pushed would raise started without performed.
    subscription_ = InputDevice::ControlChanged().Add(
        [this](InputDevice& device, int control) { OnControlChanged(device, control); });
    phase_ = Phase::Waiting;
    value_ = glm::vec2(0.0f);
    pressed_ = false;
    // A stick already pushed is a value from the start; a held button waits for its next press.
    if (type_ != Type::Button) Update();
}

void InputAction::Disable() {
    if (!enabled()) return;
    // Removed before canceled is raised, so listeners see the action as disabled and a nested
    // Disable returns at once.
    InputDevice::ControlChanged().Remove(subscription_);
    subscription_ = 0;
    if (phase_ == Phase::Started || phase_ == Phase::Performed) {
        value_ = glm::vec2(0.0f);
        device_ = nullptr;
        Raise(canceled, Phase::Canceled);
    }
    // Raise has left the phase at Canceled, so Disabled is set after it.
    phase_ = Phase::Disabled;
    pressed_ = false;
}

void InputAction::OnControlChanged(InputDevice& device, int control) {
    for (const Binding& b : bindings) {
        if (b.layout != device.layout()) continue;
        if (std::find(b.controls.begin(), b.controls.end(), control) != b.controls.end()) {
            // Update reads every binding itself, so one match is enough and a second pass would
            // add nothing.
            Update();
            return;
        }
    }
}

void InputAction::Raise(Event<const CallbackContext&>& event, Phase phase) {
    phase_ = phase;
    CallbackContext context;
    context.action = this;
    context.phase = phase;
    context.value = value_;
    context.device = device_;
    context.control = control_;
    event.Invoke(context);
}

void InputAction::Update() {
    // The bound control pushed furthest, over every device of its layout.
    glm::vec2 best(0.0f);
    float bestLength = 0.0f;
    const InputDevice* bestDevice = nullptr;
    int bestControl = -1;
    for (const Binding& b : bindings)
        for (const InputDevice* device : InputDevice::All()) {
            if (device->layout() != b.layout) continue;
            for (int c : b.controls) {
                const glm::vec2 v = device->Value(c);
                const float length = glm::length(v);
                // The first control read is taken even at zero; later ones must be strictly
                // longer, so on a tie the earlier binding keeps driving.
                if (!bestDevice || length > bestLength) {
                    best = v;
                    bestLength = length;
                    bestDevice = device;
                    bestControl = c;
                }
            }
        }
    const glm::vec2 before = value_;
    value_ = best;
    device_ = bestDevice;
    control_ = bestControl;

    switch (type_) {
        case Type::Button: {
            const bool down = bestLength >= kPressPoint;
            // For a trigger going 0.3, 0.6, 0.7 only the step to 0.6 raises events; value_ still
            // follows each step.
            if (down == pressed_) return;
            pressed_ = down;
            if (down) {
                Raise(started, Phase::Started);
                if (enabled() && press_ != PressBehavior::ReleaseOnly) Raise(performed, Phase::Performed);
            } else if (press_ == PressBehavior::PressOnly) {
                Raise(canceled, Phase::Canceled);
            } else {
                Raise(performed, Phase::Performed);
            }
            // Without the check, a listener that disabled the action would have its Disabled phase
            // overwritten.
            if (!down && enabled()) phase_ = Phase::Waiting;
            return;
        }
        case Type::Value:
            if (bestLength == 0.0f) {
                if (phase_ == Phase::Started || phase_ == Phase::Performed) {
                    Raise(canceled, Phase::Canceled);
                    if (enabled()) phase_ = Phase::Waiting;
                }
                return;
            }
            // A stick going 0, 0.5, 0.8, 0 raises started and performed, then performed, then
            // canceled. Another bound control that moves without taking the lead raises nothing.
            if (phase_ == Phase::Waiting) {
                Raise(started, Phase::Started);
                if (enabled()) Raise(performed, Phase::Performed);
            } else if (value_ != before) {
                Raise(performed, Phase::Performed);
            }
            return;
        case Type::PassThrough:
            // The return to zero is a change too, so it is performed rather than canceled.
            if (value_ != before) Raise(performed, Phase::Performed);
            return;
    }
}

bool InputAction::Rebind(InputDevice::Layout layout, std::string_view control, const std::string& groups) {
    std::vector<int> controls = InputDevice::ResolvePath(layout, control);
    if (controls.empty()) return false;
    std::string path = "<" + std::string(InputDevice::LayoutName(layout)) + ">/" + std::string(control);
    // Only the first binding of the layout is replaced, and it keeps its own groups.
    for (Binding& b : bindings)
        if (b.layout == layout) {
            b.path = std::move(path);
            b.controls = std::move(controls);
            return true;
        }
    bindings.push_back({std::move(path), groups, layout, std::move(controls)});
    return true;
}

}  // namespace engine
