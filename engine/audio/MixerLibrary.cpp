#include "engine/audio/MixerLibrary.h"

#include <dlfcn.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

const MixerLibrary* MixerLibrary::Get() {
    static const MixerLibrary* library = []() -> const MixerLibrary* {
        void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            Log::Error(std::string("audio: SDL_mixer could not be opened: ") + (why ? why : "unknown"));
            return nullptr;
        }
        static MixerLibrary table;
        bool complete = true;
#define CUPCAKE_MIXER_LOAD(name)                                                \
    table.name = reinterpret_cast<decltype(table.name)>(dlsym(handle, #name)); \
    if (!table.name) {                                                          \
        Log::Error("audio: SDL_mixer has no " #name);                           \
        complete = false;                                                       \
    }
        CUPCAKE_MIXER_FUNCTIONS(CUPCAKE_MIXER_LOAD)
#undef CUPCAKE_MIXER_LOAD
        return complete ? &table : nullptr;
    }();
    return library;
}

}  // namespace engine
