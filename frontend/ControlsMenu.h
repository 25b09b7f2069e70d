#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/InputDevice.h"
#include "engine/ui/Label.h"
#include "frontend/ControlsBindings.h"

class MenuNavigation;

// The controls screen: every action with its key and gamepad button. Choosing a key or button cell (click,
// Enter/Space, or south on a pad) waits for the next key or pad button, which takes the place of the old
// one unless another action has it or the game keeps it (the reason is shown). Esc or the pad's Start cancel
// a wait, and otherwise go back to the map. Every change is saved at once; "reset to defaults" brings the
// game's own bindings back.
class ControlsMenu : public engine::Component {
public:
    struct Texts {
        std::string title = "Controls", keyboard = "Keyboard", gamepad = "Gamepad", jump = "Jump", push = "Push",
                    pause = "Pause", steer = "Steer", menus = "Menus", touch = "Touch",
                    touchText = "Tap the screen or click", menuKeys = "Arrows + Enter", sticks = "Sticks",
                    reset = "Reset to defaults", hint = "Choose a key or button, then press the new one.",
                    pressKey = "Press a key for {action}  (Esc: cancel)",
                    pressButton = "Press a button for {action}  ({cancel}: cancel)",
                    taken = "{key} is already used for {action}. Choose another one.",
                    reserved = "{key} is kept by the game. Choose another one.",
                    saved = "Saved: {key} for {action}.", resetDone = "The original controls are back.",
                    notSaved = "The change works now but could not be saved.";
        // From content/i18n/controls.json, English for what a language lacks; not yet shaped.
        static Texts Read(const std::string& lang);
    };
    // "{key}" and "{action}" (and "{cancel}") filled in, shaped for Arabic.
    std::string Format(const std::string& text, const std::string& key, const std::string& action) const;

    struct Row {
        engine::InputAction* action = nullptr;
        std::string name;  // the player's word for it, not yet shaped
        engine::Weak<engine::ui::Label> key;
        engine::Weak<engine::ui::Label> pad;
    };
    std::vector<Row> rows;  // the rebindable actions, in the order of ControlsBindings::Rebindable
    engine::Weak<engine::ui::Label> message;
    engine::Weak<MenuNavigation> navigation;
    Texts texts;
    std::string lang = "en";

    // Waits for a key (Keyboard) or a pad button (Gamepad) for a row; choosing again stops waiting.
    void Listen(int row, engine::InputDevice::Layout layout);
    void ResetToDefaults();
    void GoToMenuLevels();
    bool Listening() const { return listenRow_ >= 0; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void OnControl(engine::InputDevice& device, int control);
    void Take(engine::InputDevice::Layout layout, int control);
    void StopListening();
    void Say(const std::string& text);
    void Refresh();
    engine::Gamepad::Style PadStyle() const;

    std::unique_ptr<ControlsBindings> bindings_;
    int listenRow_ = -1;
    engine::InputDevice::Layout listenLayout_ = engine::InputDevice::Layout::Keyboard;
    bool armed_ = false;
    struct Press {
        engine::InputDevice::Layout layout;
        int control;
    };
    std::vector<Press> presses_;  // since the last Update
    std::uint64_t subscription_ = 0;
    bool leaving_ = false;
};
