#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"

namespace engine {

// Something the player acts with: a keyboard, a mouse, a touch screen or a gamepad. Each has numbered
// controls (keys, buttons, sticks, the primary touch) whose values are 2D: buttons read 0 or 1 on x, sticks
// and positions both axes. Every change of a control is raised on ControlChanged as it is fed, which is how
// the action layer hears of it; the window's events and input timelines feed the same methods.
class InputDevice {
public:
    enum class Layout { Keyboard, Mouse, Touchscreen, Gamepad };

    InputDevice(Layout layout, std::string name);
    virtual ~InputDevice();
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    Layout layout() const { return layout_; }
    const std::string& Name() const { return name_; }
    virtual glm::vec2 Value(int control) const = 0;

    // The controls a path below a device names ("space", "ctrl" for either Ctrl key, "buttonSouth",
    // "primaryTouch/press"); empty when the layout has no such control.
    static std::vector<int> ResolvePath(Layout layout, std::string_view path);
    static std::optional<Layout> LayoutFromName(std::string_view name);  // "Keyboard", "Gamepad", ...
    static std::string_view LayoutName(Layout layout);

    // Every device that exists, in creation order.
    static const std::vector<InputDevice*>& All();
    static Event<InputDevice&, int>& ControlChanged();
    // The device the player last pressed, moved or touched something on (nullptr before anything), so
    // that texts can name the keys or buttons of the device in hand. The mouse stands for a touch screen.
    static const InputDevice* LastUsed();
    static Layout LastUsedLayout();

protected:
    void RaiseChanged(int control);

private:
    Layout layout_;
    std::string name_;
};

}  // namespace engine
