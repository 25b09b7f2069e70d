#pragma once

#include "engine/core/Component.h"

// On the pick-up effect spawned at the HUD's cupcake counter: the effect's arrival plays the next cupcake
// sound of the streak. Outside a level (no sound manager) it stays silent.
class CupcakesSounds : public engine::Component {
public:
    void OnEnable() override;
};
