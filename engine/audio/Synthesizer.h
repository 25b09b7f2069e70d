#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/SoundRecipe.h"

namespace engine {

// Turns a read recipe into sound: each note a voice of its instrument (partials, envelope, filter,
// vibrato), parts panned into stereo, then echo and reverb, then normalised. Deterministic: the same
// recipe always gives the same samples. Loops come out seamless: the tails of their last notes and effects
// continue over their starts.
class Synthesizer {
public:
    static constexpr int kFrequency = 44100;

    // 16-bit stereo PCM at 44.1 kHz, interleaved.
    static std::vector<std::int16_t> Render(const SoundRecipe& recipe);
    // Sample frames of the rendered sound without rendering it: exact for loops, for other sounds an upper
    // bound (Render trims the silence at the end of the last tail).
    static std::size_t Frames(const SoundRecipe& recipe);
    // For a process that is ending: sounds still being made stop at once, silent, and later ones come out
    // silent too, so that quitting never waits for music nobody will hear.
    static void Abandon();
};

}  // namespace engine
