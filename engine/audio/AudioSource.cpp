/*
 * Turns the component's settings into calls on the current audio backend, which does the playing
 * and keeps its state under the id in Ref. Play hands over volume and loop itself; later changes
 * go out through Sync, which compares them with the last values sent. Update runs Sync ahead of
 * the backend's own Update, so a clip started there uses fresh settings.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Ids begin at 1, and a copied source draws its own, so it does not share backend state with the
// one it was copied from.
std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
float Clamped(float v) {
    // std::clamp would pass NaN through, hence the finite test; infinities become 0 as well.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
float channelVolumes[2] = {1.0f, 1.0f};
}  // namespace

void AudioSource::SetChannelVolume(Channel channel, float volume) {
    channelVolumes[static_cast<int>(channel)] = Clamped(volume);
}
float AudioSource::ChannelVolume(Channel channel) {
    return channelVolumes[static_cast<int>(channel)];
}

float AudioSource::Heard() const {
    // Volume 0.5 on a channel set to 0.4 is heard at 0.2.
    return Clamped(volume) * ChannelVolume(channel);
}

AudioSource::AudioSource() : id_(NextId()) {}

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      channel(other.channel),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      id_(NextId()) {}

AudioSource::~AudioSource() {
    Audio::Current().Release(Ref());
}

AudioSourceRef AudioSource::Ref() const {
    AudioSourceRef ref;
    ref.id = id_;
    if (gameObject()) ref.name = gameObject()->name;
    return ref;
}

bool AudioSource::CanPlay(const char* what) const {
    // A source with no game object passes, so the warning below can use the object's name.
    if (!gameObject() || (IsEnabled() && gameObject()->ActiveInHierarchy())) return true;
    Log::Warning(std::string("audio: ") + what + " on the disabled audio source of \"" + gameObject()->name +
                 "\" is ignored");
    return false;
}

void AudioSource::Sync() {
    AudioBackend& backend = Audio::Current();
    const float v = Heard();
    if (v != sentVolume_) {
        if (sentVolume_ >= 0.0f) backend.SetVolume(Ref(), v);
        sentVolume_ = v;
    }
    if (loop != sentLoop_) {
        backend.SetLoop(Ref(), loop);
        sentLoop_ = loop;
    }
}

void AudioSource::Play() {
    Play(0);
}

void AudioSource::Play(std::uint64_t delaySamples) {
    if (!clip || !CanPlay("Play")) return;
    // Noted before the call so that the next Sync does not send the same values again.
    sentVolume_ = Heard();
    sentLoop_ = loop;
    Audio::Current().Play(Ref(), *clip, sentVolume_, loop, delaySamples);
}

void AudioSource::PlayDelayed(float seconds) {
    // 0.5 s becomes 22050 samples; a negative time means now.
    Play(static_cast<std::uint64_t>(std::llround(std::max(0.0f, seconds) * kDelayRate)));
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot || !CanPlay("PlayOneShot")) return;
    Sync();
    Audio::Current().PlayOneShot(Ref(), *oneShot, Heard() * std::max(0.0f, volumeScale));
}

void AudioSource::Stop() {
    Audio::Current().Stop(Ref());
}

void AudioSource::Pause() {
    Audio::Current().Pause(Ref());
}

void AudioSource::UnPause() {
    Sync();
    Audio::Current().UnPause(Ref());
}

bool AudioSource::isPlaying() const {
    return Audio::Current().IsPlaying(Ref());
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Update() {
    Sync();
    Audio::Current().Update();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Audio::Current().Release(Ref());
}

}  // namespace engine
