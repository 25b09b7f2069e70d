/*
 * Scans a level's pieces for its lowest ground and its ends along x; the ends start from player
 * and finish, so they exist even without pieces.
 */
#include "level/LevelData.h"

#include <algorithm>
#include <limits>

float LevelData::LowestGround() const {
    float low = std::numeric_limits<float>::max();
    for (const Box& b : blocks) low = std::min(low, b.min.y);
    for (const Ramp& r : ramps) low = std::min(low, r.y);
    // The starting maximum is left only without blocks and ramps; 0 is returned then.
    return low == std::numeric_limits<float>::max() ? 0.0f : low;
}

float LevelData::StartX() const {
    float x = std::min(playerX, finishX);
    for (const Box& b : blocks) x = std::min(x, b.min.x);
    for (const Ramp& r : ramps) x = std::min(x, r.x);
    return x;
}

float LevelData::EndX() const {
    float x = std::max(playerX, finishX);
    for (const Box& b : blocks) x = std::max(x, b.max.x);
    for (const Ramp& r : ramps) x = std::max(x, r.x + r.length);
    for (const Rail& r : rails) x = std::max(x, r.to);
    return x;
}
