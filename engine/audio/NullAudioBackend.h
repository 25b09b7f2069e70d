#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// One call made to the null back end, as tests read it.
struct AudioCall {
    enum class Op { Play, PlayOneShot, Stop, Pause, UnPause, SetVolume, SetLoop };
    Op op = Op::Play;
    std::uint64_t source = 0;
    std::string sourceName;
    std::string clip;  // resource path; empty for calls without a clip
    std::uint64_t delaySamples = 0;
    float volume = 0.0f;  // Play, PlayOneShot, SetVolume: the volume asked for; otherwise the source's
    bool loop = false;
    double time = 0.0;  // unscaled game time of the call
};

const char* ToString(AudioCall::Op op);

// Plays nothing and opens no device: it records every call, and answers IsPlaying from the clip lengths
// on the game's unscaled clock, so that headless runs are exact and tests can read what was asked.
class NullAudioBackend : public AudioBackend {
public:
    explicit NullAudioBackend(bool record = true) : record_(record) {}
    std::string Name() const override { return "null"; }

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

    const std::vector<AudioCall>& Calls() const { return calls_; }
    // The calls about sources of that name, in order.
    std::vector<AudioCall> CallsFor(const std::string& sourceName) const;
    void ClearCalls() { calls_.clear(); }
    // The clock the playing state follows (seconds); the game's unscaled time by default.
    void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double start = 0.0;  // when the clip is heard (after its delay), on the clock
        bool loop = false;
        bool paused = false;
        double pausedAt = 0.0;
        float volume = 1.0f;
    };
    double Now() const;
    void Record(AudioCall::Op op, AudioSourceRef source, const std::string& clip, std::uint64_t delay,
                float volume, bool loop);

    bool record_;
    std::function<double()> clock_;
    std::map<std::uint64_t, Voice> voices_;
    std::vector<AudioCall> calls_;
};

}  // namespace engine
