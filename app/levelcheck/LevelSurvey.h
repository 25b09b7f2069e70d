#pragma once

#include <string>
#include <vector>

#include "level/LevelData.h"

// Walks a level's skating lane from the skater's start to the finish, as a skater would roll it, from the
// file's geometry alone: the ground under the start, walls that no ramp leads up, pits wider than a jump,
// steps up beyond a pit higher than a jump, crash volumes in the way that no jump clears, and a finish that
// no ground reaches. The bounds are those of the skater's rules with a full charge at top speed; the proof
// replays show what a real run does.
class LevelSurvey {
public:
    struct Pit {
        float from = 0.0f;  // where the ground ends
        float to = 0.0f;    // where ground comes again (or the finish, for a jump into it)
        float edge = 0.0f;  // the height of the ground the skater leaves
    };

    // A jump at 23 units/s with a full charge flies about 26 units and rises about 5.
    static constexpr float kMaxJump = 24.0f;
    static constexpr float kMaxRise = 4.0f;
    // The capsule mover's step and slope limit, the capsule's height and radius.
    static constexpr float kStep = 0.3f;
    static constexpr float kSlopeLimitDegrees = 50.0f;
    static constexpr float kBodyHeight = 2.0f;
    static constexpr float kBodyRadius = 0.5f;

    std::vector<std::string> problems;
    std::vector<Pit> pits;

    static LevelSurvey Walk(const LevelData& level);
};
