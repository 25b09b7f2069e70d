#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputActionMap.h"

namespace engine {

// Named actions, their bindings and control schemes, read from a JSON description:
//
//   { "name": "InputControls",
//     "maps": [ { "name": "Player",
//                 "actions": [ { "name": "MainButton", "type": "Button", "expectedControlType": "Button",
//                                "interactions": "" } ],
//                 "bindings": [ { "path": "<Keyboard>/space", "action": "MainButton",
//                                 "groups": "Mouse&Keyboard", "interactions": "", "processors": "" } ] } ],
//     "controlSchemes": [ { "name": "Gamepad", "bindingGroup": "Gamepad", "devices": [] } ] }
//
// Types: "Button", "Value", "PassThrough". Interactions: "" or "Press(behavior=0|1|2)" on actions; bindings
// take none, and no processors. Control paths name a device layout (Keyboard, Mouse, Touchscreen, Gamepad)
// and a control of it (see each device's ControlsFor). Loading refuses anything else, naming the file, the
// entry and what was expected.
class InputActionAsset {
public:
    struct ControlScheme {
        std::string name;
        std::string bindingGroup;
        std::vector<std::string> devices;
    };

    static std::unique_ptr<InputActionAsset> Load(const std::filesystem::path& file, std::string* error);
    static std::unique_ptr<InputActionAsset> Parse(const std::string& text, const std::string& source,
                                                   std::string* error);

    // A player's own bindings over these: every action of `player` that has bindings takes them in place of
    // its own; the others keep theirs. False, changing nothing, when `player` names a map or an action
    // these do not have.
    bool ApplyOverrides(const InputActionAsset& player, const std::string& source, std::string* error);

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<InputActionMap>>& actionMaps() const { return maps_; }
    InputActionMap* FindActionMap(std::string_view name) const;
    // "Map/Action", or an action name looked up in every map.
    InputAction* FindAction(std::string_view nameOrPath) const;
    const std::vector<ControlScheme>& controlSchemes() const { return schemes_; }
    int FindControlSchemeIndex(std::string_view name) const;  // -1 when missing

    void Enable();
    void Disable();
    bool enabled() const;

private:
    std::string name_;
    std::vector<std::unique_ptr<InputActionMap>> maps_;
    std::vector<ControlScheme> schemes_;
};

}  // namespace engine
