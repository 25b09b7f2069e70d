#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend;

// The back end every audio source plays through. The program opens one at start-up: the device (SDL_mixer)
// in a window, the null back end headless, so that a headless run never opens an audio device. Until one
// is opened (and after Close) sources play through a silent null back end that records nothing.
class Audio {
public:
    enum class Mode { Null, Device };

    // Device: SDL_mixer, falling back to SDL's dummy driver without a sound card, and to the silent null
    // back end (logged) if even that fails; the device also starts preloading every effect in the
    // background (AudioClips::Preload). Null: a null back end that keeps no record, and clips are loaded
    // silent (AudioClips::SetSilent: recipes read, lengths known, no samples made). Returns the back end
    // now in use.
    static AudioBackend& Open(Mode mode);
    // A fresh recording null back end (tests read its calls).
    static NullAudioBackend& OpenNull();
    static void Use(std::unique_ptr<AudioBackend> backend);
    // Closes the device, if one is open.
    static void Close();
    // At the process's end: a device is silenced and left open (closing it waits for its thread, ~50 ms;
    // the end of the process stops it). True when a device was left open: SDL_Quit would close it.
    static bool LeaveForExit();

    static AudioBackend& Current();
    static bool IsOpen();
};

}  // namespace engine
