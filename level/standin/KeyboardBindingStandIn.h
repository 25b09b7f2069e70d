#pragma once

#include <cstdint>

#include "engine/core/Component.h"

// Stands in for the input hub's keyboard bindings until it lands: Space is the main button (jump charge
// and release), Ctrl the secondary one (push, rail grab, landing tap). A Ctrl press while the start menu
// waits starts the run instead of pushing. W and N are read by the skater and the start menu themselves.
class KeyboardBindingStandIn : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::uint64_t subscription_ = 0;
};
