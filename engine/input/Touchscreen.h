#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/input/InputDevice.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The touch screen: the fingers down this frame, each with the phase game code reads once a frame
// (began, moved, stationary, ended). SDL finger events, the mouse when touch simulation is on, and input
// timelines feed it. Pixels are the drawable's, origin at the top left.
//
// A touch that begins and ends between two frames is still seen to begin: its end is held over to the next
// frame. Ended touches are gone at the next BeginFrame. One touch screen is current at a time.
//
// Its controls follow the primary touch (the first finger down while none was; it stays primary until it
// lifts): "primaryTouch/press", "primaryTouch/position" (also "position"), "primaryTouch/startPosition".
class Touchscreen : public InputDevice {
public:
    struct Touch {
        int id = 0;
        glm::vec2 position{0.0f};
        glm::vec2 startPosition{0.0f};
        TouchPhase phase = TouchPhase::Began;
    };
    enum Control { kPress, kPosition, kStartPosition, kControlCount };

    Touchscreen();
    ~Touchscreen() override;
    static Touchscreen* Current();

    // Call before feeding a frame's touches.
    void BeginFrame();
    // A finger event: Began, Moved, Ended or Canceled.
    void Feed(int id, TouchPhase phase, glm::vec2 pixel);
    // Every touch is cancelled (focus lost).
    void CancelAll();

    const std::vector<Touch>& Touches() const { return touches_; }
    int TouchCount() const { return static_cast<int>(touches_.size()); }

    glm::vec2 Value(int control) const override;
    static std::vector<int> ControlsFor(std::string_view path);
    static std::optional<TouchPhase> PhaseFromName(std::string_view name);  // "began", "moved", ...
    static std::string_view PhaseName(TouchPhase phase);

    // Raised at each fed event (not at the frame's bookkeeping).
    Event<int, TouchPhase, glm::vec2> fed;

private:
    Touch* Find(int id);
    void End(Touch& touch, TouchPhase phase);

    struct Held {
        int id;
        TouchPhase phase;
    };
    std::vector<Touch> touches_;
    std::vector<Held> heldOver_;  // ends that wait for the next frame
    int primary_ = -1;
    glm::vec2 primaryPosition_{0.0f}, primaryStart_{0.0f};
};

}  // namespace engine
