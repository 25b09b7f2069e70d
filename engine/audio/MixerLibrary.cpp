/*
 * Opens SDL_mixer on the first Get and keeps the result, null included.
 */
#include "engine/audio/MixerLibrary.h"

#include "engine/platform/SharedLibrary.h"

namespace engine {

const MixerLibrary* MixerLibrary::Get() {
    static const MixerLibrary* library = OpenTable<MixerLibrary>("libSDL2_mixer-2.0.so.0", "audio: SDL_mixer");
    return library;
}

}  // namespace engine
