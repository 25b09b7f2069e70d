#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

// Stands in for the in-level sound manager on the "Player" object until audio exists: it only records
// what was asked (clips played, which looping sources run).
class SoundManagerStandIn : public engine::Component {
public:
    std::string _jumpSkate = "Sounds/jumpSkate";
    std::string _landSkate = "Sounds/landSkate";
    std::string _grindEnter = "Sounds/grindEnter";

    void PlaySoundPush() { played.push_back("push"); }
    void PlaySound(const std::string& clip) { played.push_back(clip); }
    void GotCupcakeSound() { played.push_back("cupcake"); }
    void StartOnGroundSound() { onGroundPlaying = true; }
    void StopOnGroundSound() { onGroundPlaying = false; }
    void StartGrindSound() { grindPlaying = true; }
    void StopGrindSound() { grindPlaying = false; }
    // The three looping sources a crash silences: grind, score count, ground rolling.
    void StopLoopingSources() {
        grindPlaying = false;
        scoreCountPlaying = false;
        onGroundPlaying = false;
    }

    std::vector<std::string> played;
    bool onGroundPlaying = false;
    bool grindPlaying = false;
    bool scoreCountPlaying = false;
};
