#pragma once

#include <SDL_mixer.h>

#include "engine/platform/SharedLibrary.h"

namespace engine {

// SDL_mixer, opened when the sound device is, rather than linked: it brings a dozen decoder and synthesizer
// libraries of its own, which a headless run (never opening the device) need not load. Get is null
// (logged once) when it cannot be opened; the game then goes on without sound.
struct MixerLibrary {
#define CUPCAKE_MIXER_FUNCTIONS(X)                                                                      \
    X(Mix_AllocateChannels) X(Mix_CloseAudio) X(Mix_FreeChunk) X(Mix_HaltChannel) X(Mix_OpenAudioDevice) \
    X(Mix_Pause) X(Mix_PlayChannelTimed) X(Mix_Playing) X(Mix_QuickLoad_RAW) X(Mix_Resume)            \
    X(Mix_SetPostMix) X(Mix_Volume)
    CUPCAKE_LIBRARY_TABLE(CUPCAKE_MIXER_FUNCTIONS)

    static const MixerLibrary* Get();
};

}  // namespace engine
