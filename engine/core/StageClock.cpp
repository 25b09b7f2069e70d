/*
 * Prints named wall-clock marks for measuring start-up stages.
 */
#include "engine/core/StageClock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace engine::StageClock {

void Mark(const char* name) {
    // Read once, on the first call; changing the variable later has no effect.
    static const bool on = std::getenv("CUPCAKE_TIMING") != nullptr;
    if (!on) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "timing %s %.3f\n", name, std::chrono::duration<double, std::milli>(now).count());
}

}  // namespace engine::StageClock
