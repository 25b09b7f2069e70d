#pragma once

#include "engine/core/Component.h"

// The skater's rail sensor (child "ColliderGrind" of "Player"): whether it overlaps front rails (tag
// "Rail", depth 0.95) or back rails ("Rail2", depth 1.9), counted so that two rails side by side keep it
// touching until it has left both.
class ColliderGrind : public engine::Component {
public:
    bool touchingRail = false;
    int nbTouchedRails = 0;
    bool touchingRail2 = false;
    int nbTouchedRails2 = 0;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
