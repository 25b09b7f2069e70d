#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Sprite;
}

// The pointing hand of the menu navigation: a few pictures shown in turn, on real time so that it goes on
// during a pause. The first picture is shown once; the loop runs over the others (0, 1, 2, 3, 1, 2, 3...).
// When first enabled it switches its object off: the navigation shows it.
class HandAnimation : public engine::Component {
public:
    std::vector<engine::Weak<engine::ui::Sprite>> allHands;
    int actualID = 0;
    float timer = 0.0f;
    float timeBetweenSprites = 0.15f;

    void OnEnable() override;
    void Update() override;

private:
    bool _enabledOnce = false;
};
