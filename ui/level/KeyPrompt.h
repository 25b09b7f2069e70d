#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Keyboard.h"

// Names, on its label, the keys or gamepad buttons that do an action, for the device the player last used:
// the keys in the game's language as a keyboard sold in it prints them ("Leertaste" in German), letters as
// the player's own layout prints them ("Z" for the W key on AZERTY), the buttons as the pad's maker labels
// them. A touch player sees nothing: the picture beside it is the control to tap. Mirrored with what it sits
// on (Arabic), it turns itself back about its pivot, so its pivot should be its centre.
class KeyPrompt : public engine::Component {
public:
    // An action of the input controls ("MainButton", "SecondaryButton", "Pause Button"), whose bindings are
    // named; and keys or buttons the game reads besides (W and N start a level).
    std::string action;
    std::vector<engine::Key> keys;
    std::vector<engine::GamepadControl> buttons;

    void Start() override { Update(); }
    void Update() override;

    // The text for a device layout (and, for a gamepad, the pad's style).
    std::string Text(engine::InputDevice::Layout layout,
                     engine::Gamepad::Style style = engine::Gamepad::Style::Generic) const;

private:
    mutable std::vector<std::string> names_;  // kept between frames: the prompt is asked for every frame
};
