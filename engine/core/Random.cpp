/*
 * Draws every number from one shared Mersenne Twister, so the order of calls decides what each
 * caller gets. The seed is stored separately because the generator cannot report it.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {
std::uint32_t seed = 12345;
std::mt19937& Gen() {
    static std::mt19937 gen(seed);
    return gen;
}
}  // namespace

void Random::InitState(std::uint32_t s) {
    seed = s;
    Gen().seed(s);
}

std::uint32_t Random::Seed() { return seed; }
std::mt19937& Random::Generator() { return Gen(); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Our own mapping (not std::uniform_int_distribution) so the sequence is the same on every library.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Scales a 32-bit draw to the span by its high bits: with span 6, a draw of 2147483648 gives
    // 3.
    const std::uint64_t r = (static_cast<std::uint64_t>(Gen()()) * span) >> 32;
    return minInclusive + static_cast<int>(r);
}

float Random::Value() { return static_cast<float>(Gen()()) / 4294967295.0f; }

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace engine
