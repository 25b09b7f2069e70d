#pragma once

#include <optional>
#include <string_view>

#include "engine/input/InputDevice.h"

namespace engine {

// The mouse: its position in drawable pixels (origin top left) and three buttons. With touch simulation on,
// the left button also acts as a finger on the current touch screen (id kSimulatedTouch), which is how a
// mouse plays the split-screen touch controls. One mouse is current at a time.
class Mouse : public InputDevice {
public:
    enum Control { kPosition, kLeftButton, kRightButton, kMiddleButton, kControlCount };
    static constexpr int kSimulatedTouch = 0x40000000;  // outside the ids SDL fingers get

    Mouse();
    ~Mouse() override;
    static Mouse* Current();

    // button: kLeftButton, kRightButton or kMiddleButton.
    void SetButton(int button, bool down, glm::vec2 pixel);
    void Move(glm::vec2 pixel);
    bool IsPressed(int button) const { return Value(button).x > 0.5f; }
    glm::vec2 Position() const { return position_; }

    static void SetTouchSimulation(bool on);
    static bool TouchSimulation();

    glm::vec2 Value(int control) const override;
    // "position", "leftButton", "rightButton", "middleButton".
    static std::vector<int> ControlsFor(std::string_view path);
    static std::optional<int> ButtonFromName(std::string_view name);  // "left", "right", "middle"
    static std::string_view ButtonName(int button);

    // Raised at each fed change: the control, pressed, position.
    Event<int, bool, glm::vec2> changed;

private:
    glm::vec2 position_{0.0f};
    bool buttons_[kControlCount] = {};
};

}  // namespace engine
