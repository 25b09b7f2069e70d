#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The game's random source: one seedable generator, so that a run with --seed replays exactly.
// Range(int, int) excludes the maximum; Range(float, float) includes both ends.
class Random {
public:
    static void InitState(std::uint32_t seed);
    static std::uint32_t Seed();
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();  // [0, 1]
    static std::mt19937& Generator();
};

}  // namespace engine
