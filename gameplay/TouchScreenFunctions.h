#pragma once

#include <cstdint>
#include <set>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/Touchscreen.h"

class Player;

// Split-screen touch on the "Player" object: a finger going down on the left half pushes (and starts the
// run if the start menu waits); on the right half it holds the jump, lifting it releases the jump. The
// halves split at W / 2 in whole pixels; a touch exactly there does nothing. Two fingers are read, the first
// then the second; three or more do nothing. A finger that goes down on a widget is left to the interface.
//
// The secondary button (Ctrl, the gamepad's east button) also starts the run from the start menu here, as a
// left-half touch does, so that a keyboard or a gamepad alone can start a level.
class TouchScreenFunctions : public engine::Component {
public:
    engine::Weak<engine::GameObject> uiRoot;  // "UI Root", found when first enabled

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Handle(const engine::Touchscreen::Touch& touch, int half);
    void Push();
    void HideObjectives();
    Player* Skater();

    bool found_ = false;
    engine::Weak<Player> player_;
    std::set<int> onInterface_;  // touches that began on a widget
};
