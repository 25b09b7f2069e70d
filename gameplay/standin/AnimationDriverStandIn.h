#pragma once

#include <string>

#include "engine/core/Component.h"

// Stands in for the skater's animation driver until the animation state machines exist. It keeps only
// what the controller reads back: the base layer's state, "skate" while plainly rolling. Triggers take
// effect after the frame's work, as a state machine that updates once per frame would.
class AnimationDriverStandIn : public engine::Component {
public:
    // How long the push and landing moves keep the base layer out of "skate".
    float pushSeconds = 0.5f;
    float landSeconds = 0.1f;

    void PushAnim() { Trigger("Push"); }
    void PreJumpAnim() { Trigger("PreJump"); }
    void JumpAnim() { Trigger("Jump"); }
    void LandAnim() { Trigger("Land"); }
    void AirAnim() { Trigger("Air"); }
    void GrindAnim() { Trigger("Grind"); }
    void StopUpdateTricks() { ++stopUpdateTricksCount; }

    const std::string& BaseLayerState() const { return state_; }
    const std::string& LastTrigger() const { return lastTrigger_; }
    int stopUpdateTricksCount = 0;

    void LateUpdate() override;

private:
    void Trigger(const std::string& name);
    std::string state_ = "skate";
    std::string pending_;
    std::string lastTrigger_;
    float stateTime_ = 0.0f;
};
