/*
 * Changes, saves and restores the bindings of the live input actions. AssignKey and AssignButton
 * refuse reserved controls and hand the rest to Assign, which looks for a conflict across the
 * action's map before rebinding. Assignments take effect in memory only; the caller has to follow
 * them with Save to keep them. ResetToDefaults reloads the bindings shipped with the content and
 * removes the saved file.
 */
#include "frontend/ControlsBindings.h"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/platform/DataFile.h"
#include "engine/platform/DataFolder.h"
#include "gameplay/InputControls.h"
#include "i18n/KeyNames.h"

namespace {

using engine::InputAction;
using engine::InputDevice;
using Layout = engine::InputDevice::Layout;

// "<Keyboard>/space" to "space".
std::string_view ControlPath(const std::string& path) {
    const std::size_t slash = path.find('/');
    return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
}

}  // namespace

// Keeps borrowed pointers to the actions, leaving out those that are null, so the controls must
// outlive this object.
ControlsBindings::ControlsBindings(InputControls& controls) : controls_(controls) {
    for (InputAction* a : {controls.m_Player_MainButton, controls.m_Player_SecondaryButton,
                           controls.m_Player_PauseButton})
        if (a) rebindable_.push_back(a);
}

std::filesystem::path ControlsBindings::FilePath() { return engine::DataFolder::Path() / "bindings.json"; }

std::string ControlsBindings::KeyName(engine::Key key) {
    return KeyNames::Shown(key);
}

// Shows the first keyboard binding that has a control; further keyboard bindings of the action are
// not shown. PadText applies the same rule to the pad.
std::string ControlsBindings::KeyText(const InputAction& action) {
    for (const InputAction::Binding& b : action.bindings)
        if (b.layout == Layout::Keyboard && !b.controls.empty())
            return KeyName(static_cast<engine::Key>(b.controls.front()));
    return "-";
}

std::string ControlsBindings::PadText(const InputAction& action, engine::Gamepad::Style style) {
    for (const InputAction::Binding& b : action.bindings)
        if (b.layout == Layout::Gamepad && !b.controls.empty())
            return engine::Gamepad::ButtonLabel(static_cast<engine::GamepadControl>(b.controls.front()), style);
    return "-";
}

// None is listed too, so a press without a real key is refused rather than bound.
bool ControlsBindings::IsReserved(engine::Key key) {
    using engine::Key;
    switch (key) {
        case Key::UpArrow:
        case Key::DownArrow:
        case Key::LeftArrow:
        case Key::RightArrow:
        case Key::Enter:
        case Key::W:
        case Key::N:
        case Key::F11:
        case Key::None:
            return true;
        default:
            return false;
    }
}

// The reserved test comes first, so such a key is reported as reserved even if another action
// holds it. Keyboard::Name is passed on instead of KeyName because the text is for Rebind and not
// for display.
ControlsBindings::Answer ControlsBindings::AssignKey(InputAction& action, engine::Key key) {
    if (IsReserved(key)) return {Refusal::Reserved, nullptr};
    return Assign(action, Layout::Keyboard, static_cast<int>(key), engine::Keyboard::Name(key));
}

ControlsBindings::Answer ControlsBindings::AssignButton(InputAction& action, engine::GamepadControl button) {
    // Sticks are refused under the same answer as reserved keys.
    if (engine::Gamepad::IsStick(button)) return {Refusal::Reserved, nullptr};
    return Assign(action, Layout::Gamepad, static_cast<int>(button), engine::Gamepad::ControlName(button));
}

ControlsBindings::Answer ControlsBindings::Assign(InputAction& action, Layout layout, int control,
                                                  std::string_view name) {
    // Any action of the map may hold it, rebindable or not.
    if (engine::InputActionMap* map = action.actionMap())
        for (const auto& other : map->actions()) {
            // The action's own controls do not count as a conflict, so choosing the key it already
            // has succeeds.
            if (other.get() == &action) continue;
            for (const InputAction::Binding& b : other->bindings)
                if (b.layout == layout && std::count(b.controls.begin(), b.controls.end(), control))
                    return {Refusal::Taken, other.get()};
        }
    const char* group = layout == Layout::Keyboard ? "Mouse&Keyboard" : "Gamepad";
    action.Rebind(layout, name, group);
    return {};
}

// Writes the rebindable actions as one "Player" map. Actions and bindings are two flat lists tied
// together by the action's name: an action with a key and a pad button adds one entry to the first
// and two to the second.
bool ControlsBindings::Save(std::string* error) const {
    nlohmann::json actions = nlohmann::json::array(), bindings = nlohmann::json::array();
    for (const InputAction* a : rebindable_) {
        actions.push_back({{"name", a->name()}, {"type", "Button"}});
        for (const InputAction::Binding& b : a->bindings)
            bindings.push_back({{"path", b.path}, {"action", a->name()}, {"groups", b.groups}});
    }
    const nlohmann::json file = {
        {"maps", nlohmann::json::array({{{"name", "Player"}, {"actions", actions}, {"bindings", bindings}}})}};
    return engine::DataFile::Write(FilePath(), file.dump(2) + "\n", error);
}

bool ControlsBindings::ResetToDefaults(std::string* error) {
    std::string why;
    // Loaded before anything is touched, so if the shipped file cannot be read, the current
    // bindings and the saved file both stay as they were.
    const auto own = engine::InputActionAsset::Load(engine::ContentPath() / "input" / "InputControls.json", &why);
    if (!own) {
        if (error) *error = why;
        return false;
    }
    // Only the bindings are copied, into the existing action objects, so the pointers in
    // rebindable_ stay valid. Actions are matched by name, and one without a counterpart keeps its
    // present bindings.
    if (engine::InputActionMap* live = controls_.m_Player)
        if (const engine::InputActionMap* fresh = own->FindActionMap(live->name()))
            for (const auto& action : live->actions())
                if (const InputAction* original = fresh->FindAction(action->name()))
                    action->bindings = original->bindings;
    std::error_code ec;
    // A file that does not exist is no error for remove, so a reset without saved bindings
    // succeeds. When removal does fail, the bindings in memory have already been restored.
    std::filesystem::remove(FilePath(), ec);
    if (ec) {
        if (error) *error = "cannot remove " + FilePath().string() + ": " + ec.message();
        return false;
    }
    return true;
}
