#pragma once

namespace engine::StageClock {

// With CUPCAKE_TIMING set, writes "timing NAME MS" to stderr, MS being the wall clock (milliseconds since
// the epoch, so a launcher can put the time before main beside it); otherwise does nothing.
void Mark(const char* name);

}  // namespace engine::StageClock
