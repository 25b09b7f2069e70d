/*
 * Declares a named set of actions that it owns, with lookup by name and one shared switch.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputAction.h"

namespace engine {

// A named group of actions ("Player") enabled and disabled together.
class InputActionMap {
public:
    explicit InputActionMap(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // The returned reference stays valid as actions_ grows, since the vector moves the unique_ptr
    // and not the action.
    InputAction& AddAction(std::unique_ptr<InputAction> action);
    InputAction* FindAction(std::string_view name) const;
    const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }

    void Enable();
    void Disable();
    bool enabled() const { return enabled_; }

private:
    std::string name_;
    // AddAction stores the map's address in the action, so a filled map must not move.
    std::vector<std::unique_ptr<InputAction>> actions_;
    bool enabled_ = false;
};

}  // namespace engine
