/*
 * Keeps the registry of live input devices, remembers which was used last and raises the change
 * event they share; it also maps layouts to names and control paths. A device enters the registry
 * in its constructor and leaves it in its destructor. RaiseChanged updates the last used device
 * and then tells the listeners of ControlChanged. The registry and the event are function-local
 * statics, so they exist as soon as the first caller needs them.
 */
#include "engine/input/InputDevice.h"

#include <algorithm>

#include "engine/input/Gamepad.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"

namespace engine {
namespace {

std::vector<InputDevice*>& Devices() {
    static std::vector<InputDevice*> devices;
    return devices;
}

const InputDevice* lastUsed = nullptr;

}  // namespace

InputDevice::InputDevice(Layout layout, std::string name) : layout_(layout), name_(std::move(name)) {
    Devices().push_back(this);
}

InputDevice::~InputDevice() {
    // Cleared so that LastUsed cannot return a destroyed device.
    if (lastUsed == this) lastUsed = nullptr;
    auto& d = Devices();
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
}

const std::vector<InputDevice*>& InputDevice::All() {
    return Devices();
}

// The new value must be stored before this is called, because Value is read back here and may be
// read by listeners.
void InputDevice::RaiseChanged(int control) {
    // Letting go or a stick coming back to rest is no sign of which device is in hand.
    if (Value(control) != glm::vec2(0.0f)) lastUsed = this;
    ControlChanged().Invoke(*this, control);
}

const InputDevice* InputDevice::LastUsed() {
    return lastUsed;
}

InputDevice::Layout InputDevice::LastUsedLayout() {
    // Before any input the answer is Keyboard; after a mouse click it is Touchscreen, not Mouse.
    if (!lastUsed) return Layout::Keyboard;
    return lastUsed->layout() == Layout::Mouse ? Layout::Touchscreen : lastUsed->layout();
}

Event<InputDevice&, int>& InputDevice::ControlChanged() {
    static Event<InputDevice&, int> changed;
    return changed;
}

std::vector<int> InputDevice::ResolvePath(Layout layout, std::string_view path) {
    switch (layout) {
        case Layout::Keyboard:
            return Keyboard::ControlsFor(path);
        case Layout::Mouse:
            return Mouse::ControlsFor(path);
        case Layout::Touchscreen:
            return Touchscreen::ControlsFor(path);
        case Layout::Gamepad:
            return Gamepad::ControlsFor(path);
    }
    return {};
}

std::optional<InputDevice::Layout> InputDevice::LayoutFromName(std::string_view name) {
    for (Layout l : {Layout::Keyboard, Layout::Mouse, Layout::Touchscreen, Layout::Gamepad})
        if (LayoutName(l) == name) return l;
    return std::nullopt;
}

std::string_view InputDevice::LayoutName(Layout layout) {
    switch (layout) {
        case Layout::Keyboard:
            return "Keyboard";
        case Layout::Mouse:
            return "Mouse";
        case Layout::Touchscreen:
            return "Touchscreen";
        case Layout::Gamepad:
            return "Gamepad";
    }
    return "";
}

}  // namespace engine
