/*
 * Shows one sprite of a list at a time, chosen by actualID, which advances with unscaled time. A
 * frame either adds to the timer or spends it on steps.
 */
#include "ui/level/HandAnimation.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Sprite.h"

void HandAnimation::OnEnable() {
    if (_enabledOnce) return;
    _enabledOnce = true;
    gameObject()->SetActive(false);
}

void HandAnimation::Update() {
    const int count = static_cast<int>(allHands.size());
    if (timeBetweenSprites > 0.0f && timer > timeBetweenSprites) {
        const int steps = static_cast<int>(std::floor(timer / timeBetweenSprites));
        actualID += steps;
        // Keeps the remainder: 0.38 s at 0.15 s a picture gives 2 steps and leaves 0.08 s.
        timer -= static_cast<float>(steps) * timeBetweenSprites;
        // Past the last picture the count goes on at the second one.
        if (count > 1 && actualID >= count) actualID = 1 + (actualID - count) % (count - 1);
        if (count <= 1) actualID = 0;
    } else {
        timer += engine::Time::unscaledDeltaTime;
    }
    for (int i = 0; i < count; ++i)
        if (engine::ui::Sprite* sprite = allHands[i].Get()) sprite->SetEnabled(i == actualID);
}
