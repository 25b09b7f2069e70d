#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

// Stands in for a prop's animator (a door's) until animation state machines exist: remembers the states it
// was asked to play.
class AnimatorStandIn : public engine::Component {
public:
    void Play(const std::string& state) { played.push_back(state); }
    std::vector<std::string> played;
};
