#pragma once

#include <cstdint>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace engine {

class AudioClip;

// Plays clips on its object (positions do not matter: the game's sound is flat). One main clip at a
// time (Play restarts it, after an optional delay) and any number of one-shots over it. Scene builders
// set the fields; `volume` and `loop` may change at any time and reach what is playing within the frame.
// Disabling the component or deactivating its object stops it.
class AudioSource : public Component {
public:
    // Delays given in samples are at this rate: Play(44100) is heard one second later.
    static constexpr int kDelayRate = 44100;

    // The player's two volume settings: every source plays under the one of its channel.
    enum class Channel { Effects, Music };
    static void SetChannelVolume(Channel channel, float volume);  // 0..1
    static float ChannelVolume(Channel channel);

    const AudioClip* clip = nullptr;
    float volume = 1.0f;  // 0..1
    Channel channel = Channel::Effects;
    bool loop = false;
    bool playOnAwake = false;  // play `clip` whenever the component becomes enabled

    AudioSource();
    // A copy (Instantiate) has the same settings and plays nothing yet.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // Restarts `clip` from its start, now or `delaySamples` later (at 44.1 kHz). One-shots go on.
    void Play();
    void Play(std::uint64_t delaySamples);
    void PlayDelayed(float seconds);
    // Plays `oneShot` once over whatever this source plays, at volume x volumeScale; `clip` is unchanged.
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.0f);
    // Stops the main clip (also one still waiting for its delay) and the one-shots.
    void Stop();
    void Pause();
    void UnPause();
    // The main clip is playing or waiting for its delay (not paused; one-shots do not count).
    bool isPlaying() const;

    std::uint64_t Id() const { return id_; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool CanPlay(const char* what) const;
    float Heard() const;
    void Sync();
    AudioSourceRef Ref() const;

    std::uint64_t id_;
    float sentVolume_ = -1.0f;
    bool sentLoop_ = false;
};

}  // namespace engine
