#pragma once

#include "engine/core/Component.h"
#include "gameplay/standin/SoundManagerStandIn.h"
#include "level/R.h"

// Stands in for the cupcake sound companion on the HUD pick-up effect: each copy spawned plays the
// streak's next pick-up sound.
class CupcakesSoundsStandIn : public engine::Component {
public:
    void OnEnable() override {
        if (R::get && R::get->_soundManager) R::get->_soundManager->GotCupcakeSound();
    }
};
