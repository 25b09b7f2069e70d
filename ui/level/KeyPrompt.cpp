/*
 * Keeps a label showing the keys or buttons for an action on the device last used. Each frame
 * Update undoes mirroring, then asks Text for the names: first the action's bindings for that
 * layout, then the fixed extras in keys or buttons. A change of device or binding therefore shows
 * at the next update.
 */
#include "ui/level/KeyPrompt.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/InputAction.h"
#include "engine/ui/Label.h"
#include "gameplay/InputManager.h"
#include "i18n/KeyNames.h"

namespace {

using engine::InputDevice;

// Knows just these three player actions. Any other name, or missing controls, gives null, and Text
// then lists only the extras.
const engine::InputAction* ActionNamed(const std::string& name) {
    InputManager* hub = InputManager::instance;
    if (!hub || !hub->controls) return nullptr;
    const InputControls& c = *hub->controls;
    for (const engine::InputAction* a :
         {c.m_Player_MainButton, c.m_Player_SecondaryButton, c.m_Player_PauseButton})
        if (a && a->name() == name) return a;
    return nullptr;
}

// "<Keyboard>/space" to "space".
std::string ControlPath(const std::string& path) {
    // Cuts at the first slash only, so a path with more parts keeps the rest: "<Gamepad>/dpad/up"
    // gives "dpad/up".
    const std::size_t slash = path.find('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the order of first appearance, so bindings come before extras and a name found in both is
// shown once.
void AddOnce(std::vector<std::string>& names, const std::string& name) {
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

}  // namespace

std::string KeyPrompt::Text(InputDevice::Layout layout, engine::Gamepad::Style style) const {
    // The list is a reused buffer, so it must be emptied before each gathering.
    std::vector<std::string>& names = names_;
    names.clear();
    const engine::InputAction* bound = ActionNamed(action);
    if (layout == InputDevice::Layout::Keyboard) {
        if (bound)
            for (const auto& b : bound->bindings)
                if (b.layout == InputDevice::Layout::Keyboard)
                    if (auto key = engine::Keyboard::FromName(ControlPath(b.path)))
                        AddOnce(names, KeyNames::Shown(*key));
        for (engine::Key key : keys) AddOnce(names, KeyNames::Shown(key));
    } else if (layout == InputDevice::Layout::Gamepad) {
        if (bound)
            for (const auto& b : bound->bindings)
                if (b.layout == InputDevice::Layout::Gamepad)
                    if (auto button = engine::Gamepad::FromName(ControlPath(b.path)))
                        AddOnce(names, engine::Gamepad::ButtonLabel(*button, style));
        for (engine::GamepadControl button : buttons)
            AddOnce(names, engine::Gamepad::ButtonLabel(button, style));
    }
    return KeyNames::JoinShown(names);
}

void KeyPrompt::Update() {
    auto* label = gameObject()->GetComponent<engine::ui::Label>();
    if (!label) return;
    // Under mirrored panels and buttons (Arabic; a button turned over on both axes), the words still read
    // as written.
    const glm::vec3 lossy = transform().LossyScale();
    // Flipping the object's own sign makes the total scale positive, so the next frame leaves it
    // alone. With a parent at x = -1, an own x of 1 becomes -1. If the parent turns back, the
    // total is negative again and the sign returns.
    if (lossy.x < 0.0f || lossy.y < 0.0f) {
        const glm::vec3 s = transform().LocalScale();
        transform().SetLocalScale({lossy.x < 0.0f ? -s.x : s.x, lossy.y < 0.0f ? -s.y : s.y, s.z});
    }
    const InputDevice* device = InputDevice::LastUsed();
    // The layout check comes first because the cast itself verifies nothing.
    const auto* pad = device && device->layout() == InputDevice::Layout::Gamepad
                          ? static_cast<const engine::Gamepad*>(device)
                          : nullptr;
    const std::string text =
        Text(InputDevice::LastUsedLayout(), pad ? pad->style : engine::Gamepad::Style::Generic);
    if (label->text != text) label->text = text;
}
