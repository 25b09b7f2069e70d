#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/input/InputDevice.h"

namespace engine {

class InputActionMap;

// A named action ("MainButton") bound to device controls ("<Keyboard>/space", "<Gamepad>/buttonSouth").
// While enabled it hears every control change of its bindings, as the devices are fed, and raises its
// phases at once:
//   Button  pressed (any bound control at 0.5 or more): started, then performed; let go: canceled.
//           "Press(behavior=1)" (release only): started on press, performed on release.
//           "Press(behavior=2)" (press and release): started and performed on press, performed on release.
//   Value   leaves zero: started; every change while not zero: performed (the first one too); back to
//           zero: canceled.
//   PassThrough  performed at every change.
// Several bound controls: the one pushed furthest drives the action, so a button held on the keyboard and
// on the gamepad releases the action only when both are let go. Disabling an action in progress cancels it.
class InputAction {
public:
    enum class Type { Button, Value, PassThrough };
    enum class Phase { Disabled, Waiting, Started, Performed, Canceled };
    enum class PressBehavior { PressOnly = 0, ReleaseOnly = 1, PressAndRelease = 2 };
    static constexpr float kPressPoint = 0.5f;

    struct Binding {
        std::string path;    // "<Keyboard>/space"
        std::string groups;  // binding groups, ';' between them ("Mouse&Keyboard")
        InputDevice::Layout layout = InputDevice::Layout::Keyboard;
        std::vector<int> controls;  // on every device of that layout
    };
    struct CallbackContext {
        const InputAction* action = nullptr;
        Phase phase = Phase::Waiting;
        glm::vec2 value{0.0f};
        const InputDevice* device = nullptr;  // the driving control's, null once nothing drives it
        int control = -1;
        float ReadFloat() const { return value.x; }
    };

    InputAction(std::string name, Type type, std::string expectedControlType = {},
                std::string interactions = {}, PressBehavior press = PressBehavior::PressOnly);
    ~InputAction();
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return name_; }
    Type type() const { return type_; }
    const std::string& expectedControlType() const { return expectedControlType_; }
    const std::string& interactions() const { return interactions_; }
    InputActionMap* actionMap() const { return map_; }

    std::vector<Binding> bindings;
    // Points the first binding of `layout` at one of its controls by name ("j", "buttonNorth"), or adds a
    // binding in `groups` when there is none. False, changing nothing, when the layout has no such control.
    bool Rebind(InputDevice::Layout layout, std::string_view control, const std::string& groups = {});
    Event<const CallbackContext&> started;
    Event<const CallbackContext&> performed;
    Event<const CallbackContext&> canceled;

    void Enable();
    void Disable();
    bool enabled() const { return subscription_ != 0; }
    Phase phase() const { return phase_; }
    glm::vec2 ReadValue() const { return value_; }
    bool IsPressed() const { return pressed_; }

private:
    friend class InputActionMap;
    void OnControlChanged(InputDevice& device, int control);
    void Update();
    void Raise(Event<const CallbackContext&>& event, Phase phase);

    std::string name_;
    Type type_;
    std::string expectedControlType_;
    std::string interactions_;
    PressBehavior press_;
    InputActionMap* map_ = nullptr;
    std::uint64_t subscription_ = 0;
    Phase phase_ = Phase::Disabled;
    glm::vec2 value_{0.0f};
    bool pressed_ = false;
    const InputDevice* device_ = nullptr;
    int control_ = -1;
};

}  // namespace engine
