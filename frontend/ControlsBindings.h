#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/Gamepad.h"
#include "engine/input/InputAction.h"
#include "engine/input/Keyboard.h"

class InputControls;

// The player's own keys and buttons for the game's buttons (jump, push, pause): named as the player's
// keyboard layout and pad print them, changed one control at a time, and kept in bindings.json in the data
// folder, which InputControls reads at start. A control another button already has is refused, and so are
// the keys the game reads by itself (menu arrows and Enter, the skater's W and N, F11).
class ControlsBindings {
public:
    enum class Refusal { None, Taken, Reserved };
    struct Answer {
        Refusal refusal = Refusal::None;
        const engine::InputAction* other = nullptr;  // the action that has it, when taken
        bool ok() const { return refusal == Refusal::None; }
    };

    explicit ControlsBindings(InputControls& controls);

    // Jump, push, pause, in that order (those the input controls have).
    const std::vector<engine::InputAction*>& Rebindable() const { return rebindable_; }

    // "Space", "Ctrl", "J" (in the game's language, shaped for display); "A", "Cross"; "-" when the action
    // has none on that device.
    static std::string KeyText(const engine::InputAction& action);
    static std::string PadText(const engine::InputAction& action, engine::Gamepad::Style style);
    // A key by what a keyboard in the game's language prints on it (KeyNames::Shown).
    static std::string KeyName(engine::Key key);

    Answer AssignKey(engine::InputAction& action, engine::Key key);
    Answer AssignButton(engine::InputAction& action, engine::GamepadControl button);
    static bool IsReserved(engine::Key key);

    // Writes every rebindable action's bindings to bindings.json, atomically.
    bool Save(std::string* error) const;
    // The game's own bindings again, for every action; bindings.json removed.
    bool ResetToDefaults(std::string* error);

    static std::filesystem::path FilePath();

private:
    Answer Assign(engine::InputAction& action, engine::InputDevice::Layout layout, int control,
                  std::string_view name);
    InputControls& controls_;
    std::vector<engine::InputAction*> rebindable_;
};
