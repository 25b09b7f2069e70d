/*
 * Owns a map's actions: adds them with a link back to the map, finds them by name, and switches
 * them together with the map's own flag.
 */
#include "engine/input/InputActionMap.h"

namespace engine {

InputAction& InputActionMap::AddAction(std::unique_ptr<InputAction> action) {
    action->map_ = this;
    actions_.push_back(std::move(action));
    return *actions_.back();
}

// With duplicate names the action added first wins.
InputAction* InputActionMap::FindAction(std::string_view name) const {
    for (const auto& a : actions_)
        if (a->name() == name) return a.get();
    return nullptr;
}

void InputActionMap::Enable() {
    enabled_ = true;
    for (const auto& a : actions_) a->Enable();
}

void InputActionMap::Disable() {
    enabled_ = false;
    for (const auto& a : actions_) a->Disable();
}

}  // namespace engine
