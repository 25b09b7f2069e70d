/*
 * Stands in for a sound device without making sound. A voice per source holds the clip, start time
 * and pause state, and IsPlaying works out the answer by comparing these with Now, so nothing has
 * to be advanced between calls. Playback calls also go to Record, which lists them while recording
 * is on; the voices are kept up to date either way.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"

namespace engine {

const char* ToString(AudioCall::Op op) {
    switch (op) {
        case AudioCall::Op::Play:
            return "Play";
        case AudioCall::Op::PlayOneShot:
            return "PlayOneShot";
        case AudioCall::Op::Stop:
            return "Stop";
        case AudioCall::Op::Pause:
            return "Pause";
        case AudioCall::Op::UnPause:
            return "UnPause";
        case AudioCall::Op::SetVolume:
            return "SetVolume";
        case AudioCall::Op::SetLoop:
            return "SetLoop";
    }
    // Reached by a value outside the named operations.
    return "?";
}

double NullAudioBackend::Now() const {
    // A clock that has been set takes the place of the engine's unscaled time.
    return clock_ ? clock_() : Time::unscaledTimeAsDouble;
}

void NullAudioBackend::Record(AudioCall::Op op, AudioSourceRef source, const std::string& clip,
                              std::uint64_t delay, float volume, bool loop) {
    if (!record_) return;
    AudioCall call;
    call.op = op;
    call.source = source.id;
    // The name is copied into the entry, so it can still be read after the source is gone.
    call.sourceName = std::string(source.name);
    call.clip = clip;
    call.delaySamples = delay;
    call.volume = volume;
    call.loop = loop;
    call.time = Now();
    calls_.push_back(std::move(call));
}

void NullAudioBackend::Play(AudioSourceRef source, const AudioClip& clip, float volume, bool loop,
                            std::uint64_t delaySamples) {
    Voice& v = voices_[source.id];
    v.clip = clip.shared_from_this();
    // A delay of half kDelayRate, asked for at time 10, gives a start of 10.5.
    v.start = Now() + static_cast<double>(delaySamples) / kDelayRate;
    v.loop = loop;
    v.paused = false;
    v.volume = volume;
    Record(AudioCall::Op::Play, source, clip.path(), delaySamples, volume, loop);
}

void NullAudioBackend::PlayOneShot(AudioSourceRef source, const AudioClip& clip, float volume) {
    // The voice is left alone, so a one-shot does not make IsPlaying true.
    Record(AudioCall::Op::PlayOneShot, source, clip.path(), 0, volume, false);
}

void NullAudioBackend::Stop(AudioSourceRef source) {
    auto it = voices_.find(source.id);
    // Read before the clip is dropped, so the entry names what was stopped. An unknown source is
    // recorded with volume 1, no loop and no clip.
    float volume = it != voices_.end() ? it->second.volume : 1.0f;
    bool loop = it != voices_.end() && it->second.loop;
    std::string clip = it != voices_.end() && it->second.clip ? it->second.clip->path() : "";
    if (it != voices_.end()) it->second.clip.reset();
    Record(AudioCall::Op::Stop, source, clip, 0, volume, loop);
}

void NullAudioBackend::Pause(AudioSourceRef source) {
    auto it = voices_.find(source.id);
    std::string clip;
    if (it != voices_.end() && it->second.clip) {
        clip = it->second.clip->path();
        // A second Pause must not move pausedAt, or UnPause would count the time between the two
        // as played.
        if (!it->second.paused) {
            it->second.paused = true;
            it->second.pausedAt = Now();
        }
    }
    Record(AudioCall::Op::Pause, source, clip, 0, it != voices_.end() ? it->second.volume : 1.0f,
           it != voices_.end() && it->second.loop);
}

void NullAudioBackend::UnPause(AudioSourceRef source) {
    auto it = voices_.find(source.id);
    std::string clip;
    if (it != voices_.end() && it->second.clip) {
        clip = it->second.clip->path();
        if (it->second.paused) {
            it->second.paused = false;
            // Started at 10, paused at 12 and resumed at 15, the start moves to 13, so a 5 s clip
            // ends at 18.
            it->second.start += Now() - it->second.pausedAt;  // the paused time is not played
        }
    }
    Record(AudioCall::Op::UnPause, source, clip, 0, it != voices_.end() ? it->second.volume : 1.0f,
           it != voices_.end() && it->second.loop);
}

void NullAudioBackend::SetVolume(AudioSourceRef source, float volume) {
    // Creates the voice if there is none; without a clip it does not count as playing.
    Voice& v = voices_[source.id];
    v.volume = volume;
    Record(AudioCall::Op::SetVolume, source, v.clip ? v.clip->path() : "", 0, volume, v.loop);
}

void NullAudioBackend::SetLoop(AudioSourceRef source, bool loop) {
    Voice& v = voices_[source.id];
    v.loop = loop;
    Record(AudioCall::Op::SetLoop, source, v.clip ? v.clip->path() : "", 0, v.volume, loop);
}

bool NullAudioBackend::IsPlaying(AudioSourceRef source) const {
    auto it = voices_.find(source.id);
    if (it == voices_.end() || !it->second.clip || it->second.paused) return false;
    if (it->second.loop) return true;
    // Also true ahead of the start, so a clip waiting for its delay counts as playing.
    return Now() < it->second.start + it->second.clip->length();
}

void NullAudioBackend::Release(AudioSourceRef source) {
    // An unknown id is ignored, and calls already recorded stay in the list.
    voices_.erase(source.id);
}

std::vector<AudioCall> NullAudioBackend::CallsFor(const std::string& sourceName) const {
    std::vector<AudioCall> out;
    for (const auto& c : calls_)
        if (c.sourceName == sourceName) out.push_back(c);
    return out;
}

}  // namespace engine
