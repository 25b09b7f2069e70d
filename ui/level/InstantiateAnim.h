#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Places a copy of a figure at its object, upright, when first enabled.
class InstantiateAnim : public engine::Component {
public:
    engine::Weak<engine::GameObject> _rufus;   // the figure to copy
    engine::Weak<engine::GameObject> _target;  // the copy

    void OnEnable() override;

private:
    bool done_ = false;
};
