/*
 * Holds a trigger until LateUpdate, which turns it into the base layer's state and restarts that
 * state's clock.
 */
#include "gameplay/standin/AnimationDriverStandIn.h"

#include <utility>

#include "engine/core/Time.h"

void AnimationDriverStandIn::Trigger(const std::string& name) {
    // There is one slot, so the last trigger of a frame replaces earlier ones.
    pending_ = name;
    lastTrigger_ = name;
}

void AnimationDriverStandIn::LateUpdate() {
    stateTime_ += engine::Time::deltaTime;
    if (!pending_.empty()) {
        const std::string t = std::exchange(pending_, {});
        if (t == "Push")
            state_ = "push";
        else if (t == "PreJump")
            state_ = "prejump";
        else if (t == "Jump")
            state_ = "trick";
        else if (t == "Air")
            state_ = "air";
        else if (t == "Grind")
            state_ = "grind";
        else if (t == "Land")
            state_ = "land";
        stateTime_ = 0.0f;
        return;
    }
    // Only push and land run out by themselves; the other states last until another trigger.
    if ((state_ == "push" && stateTime_ >= pushSeconds) || (state_ == "land" && stateTime_ >= landSeconds))
        state_ = "skate";
}
