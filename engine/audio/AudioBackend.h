#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class AudioClip;

// Which source a call is about: a number unique for the program's run, and a name for records and logs
// (the source's object).
struct AudioSourceRef {
    std::uint64_t id = 0;
    std::string_view name;
};

// What plays sound. Every source has one main clip (Play: restarts it, after an optional delay) and any
// number of one-shots over it (PlayOneShot). Calls come from the main thread only.
class AudioBackend {
public:
    // Delays are counted in samples at this rate whatever the device runs at.
    static constexpr int kDelayRate = 44100;

    virtual ~AudioBackend() = default;
    virtual std::string Name() const = 0;

    // Replaces the source's main clip: heard `delaySamples` after the call, from its start. One-shots go on.
    virtual void Play(AudioSourceRef source, const AudioClip& clip, float volume, bool loop,
                      std::uint64_t delaySamples) = 0;
    // Once, over whatever the source plays; `volume` already includes the source's own volume.
    virtual void PlayOneShot(AudioSourceRef source, const AudioClip& clip, float volume) = 0;
    // The main clip (also one still waiting for its delay) and the one-shots.
    virtual void Stop(AudioSourceRef source) = 0;
    virtual void Pause(AudioSourceRef source) = 0;
    virtual void UnPause(AudioSourceRef source) = 0;
    // The source's volume (0..1) for what it plays now; one-shots keep their own scale under it.
    virtual void SetVolume(AudioSourceRef source, float volume) = 0;
    virtual void SetLoop(AudioSourceRef source, bool loop) = 0;
    // The main clip is playing or waiting for its delay, and not paused.
    virtual bool IsPlaying(AudioSourceRef source) const = 0;
    // The source is gone: stop and forget it.
    virtual void Release(AudioSourceRef source) = 0;
    // Every frame (sources call it): starts main clips whose delay has run out.
    virtual void Update() {}
};

}  // namespace engine
