#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

// Sound through SDL_mixer: 44.1 kHz, 16-bit stereo, one mixer channel per sound playing. When the machine
// has no sound card it opens SDL's dummy driver by itself, so the game runs the same, silently.
// Delayed starts are counted on the mixed stream and begin at the first Update after their time.
class MixerAudioBackend : public AudioBackend {
public:
    // Opens the device SDL picks (or $SDL_AUDIODRIVER), then the dummy driver. Null, with the reason, when
    // neither opens.
    static std::unique_ptr<MixerAudioBackend> Open(std::string* error);
    ~MixerAudioBackend() override;

    std::string Name() const override { return "SDL_mixer (" + driver_ + ")"; }
    const std::string& Driver() const { return driver_; }

    void Play(AudioSourceRef source, const AudioClip& clip, float volume, bool loop,
              std::uint64_t delaySamples) override;
    void PlayOneShot(AudioSourceRef source, const AudioClip& clip, float volume) override;
    void Stop(AudioSourceRef source) override;
    void Pause(AudioSourceRef source) override;
    void UnPause(AudioSourceRef source) override;
    void SetVolume(AudioSourceRef source, float volume) override;
    void SetLoop(AudioSourceRef source, bool loop) override;
    bool IsPlaying(AudioSourceRef source) const override;
    void Release(AudioSourceRef source) override;
    void Update() override;

    // Halts every channel: nothing is read from a clip after this.
    void Silence();
    // Sample frames mixed since the device opened.
    std::uint64_t MixedFrames() const { return mixed_.load(); }

private:
    MixerAudioBackend() = default;
    struct Sound {
        int channel = -1;
        std::uint64_t serial = 0;  // which start of that channel is this sound's
    };
    struct Source {
        std::shared_ptr<const AudioClip> clip;
        Sound main;
        std::vector<Sound> oneShots;  // each with its scale of the source's volume
        std::vector<float> oneShotScales;
        float volume = 1.0f;
        bool loop = false;
        bool paused = false;
        bool pending = false;          // the main clip waits for its delay
        std::uint64_t startFrame = 0;  // when, in mixed frames
        std::uint64_t remaining = 0;   // frames of delay left while paused
    };
    static void CountMixed(void* self, std::uint8_t* stream, int length);
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    Sound Start(std::uint64_t id, const AudioClip& clip, float volume, int loops);
    bool Owns(const Sound& sound) const;
    bool Sounding(const Sound& sound) const;
    void Halt(Sound& sound);
    void Prune(Source& source);
    void DropReleased();

    std::string driver_;
    std::atomic<std::uint64_t> mixed_{0};
    std::map<const AudioClip*, std::pair<std::shared_ptr<const AudioClip>, Mix_Chunk*>> chunks_;
    std::map<std::uint64_t, Source> sources_;
    std::vector<std::uint64_t> channelSerial_;  // the serial of each channel's last start
    std::vector<const AudioClip*> channelClip_;  // the clip of each channel's last start
    int releasedSeen_ = 0;                       // AudioClips::ReleasedCount() when last looked
    std::vector<const AudioClip*> released_;     // chunks of clips the library let go of, still held
    std::uint64_t nextSerial_ = 1;
    bool warnedFull_ = false;
};

}  // namespace engine
