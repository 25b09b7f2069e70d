/*
 * Plays sounds on SDL_mixer channels, keeping a Source per id with its main sound and its
 * one-shots. Start stamps the channel it gets with a new serial, and later calls touch that
 * channel only while Owns finds the same serial there. Chunks point into the clips' samples, so
 * chunks_ holds the clip until DropReleased lets both go. The mixing callback advances mixed_, the
 * clock for delays, and Update starts the main clips that have come due, so it has to be called
 * regularly.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Only called once Open has found the library.
const MixerLibrary& Mix() { return *MixerLibrary::Get(); }

constexpr int kChunkFrames = 1024;
constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;

bool OpenDriver(const char* driver, std::string* why) {
    // Override priority is needed to win over an SDL_AUDIODRIVER environment variable. A null
    // driver leaves the choice to SDL.
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *why = SDL_GetError();
        return false;
    }
    // No format changes allowed: SDL converts for the device, so our clips are always the mixer's format.
    if (Mix().Mix_OpenAudioDevice(AudioClip::kFrequency, AUDIO_S16SYS, AudioClip::kChannels, kChunkFrames, nullptr,
                            0) != 0) {
        *why = SDL_GetError();
        // Balances the init above, so that the next attempt can start the subsystem with another
        // driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

int ToMixVolume(float volume) {
    // SDL_mixer's full volume is 128, so 0.5 becomes 64.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string* error) {
    if (!MixerLibrary::Get()) {
        if (error) *error = "SDL_mixer could not be opened";
        return nullptr;
    }
    std::string why;
    bool opened = OpenDriver(nullptr, &why);
    if (!opened) {
        Log::Warning("audio: no sound device (" + why + "); playing silently through SDL's dummy driver");
        std::string dummyWhy;
        opened = OpenDriver("dummy", &dummyWhy);
        // The hint was for this one attempt; left in place it would force later audio inits onto
        // the dummy driver too.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!opened) {
            if (error)
                *error = "no sound device (" + why + "), and the dummy driver failed too (" + dummyWhy + ")";
            return nullptr;
        }
    }
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    const char* driver = SDL_GetCurrentAudioDriver();
    backend->driver_ = driver ? driver : "?";
    // One entry per channel. Serial 0 marks a channel not yet started or halted by Halt; real
    // serials begin at 1.
    backend->channelSerial_.assign(Mix().Mix_AllocateChannels(kFirstChannels), 0);
    backend->channelClip_.assign(backend->channelSerial_.size(), nullptr);
    // The callback gets a bare pointer to the backend, so it must be taken off before the object
    // dies, as the destructor does.
    Mix().Mix_SetPostMix(&MixerAudioBackend::CountMixed, backend.get());
    Log::Info("audio: SDL_mixer on the " + backend->driver_ + " driver");
    return backend;
}

void MixerAudioBackend::Silence() {
    // With the counter off, mixed_ stands still and delays stop running down.
    Mix().Mix_SetPostMix(nullptr, nullptr);
    Mix().Mix_HaltChannel(-1);
}

MixerAudioBackend::~MixerAudioBackend() {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) return;  // SDL_Quit came first: the device is already closed
    Mix().Mix_SetPostMix(nullptr, nullptr);
    Mix().Mix_HaltChannel(-1);
    // Safe to free only after the halt above, since playing channels read the chunks. The samples
    // themselves belong to the clips and go when chunks_ is destroyed.
    for (auto& [_, entry] : chunks_) Mix().Mix_FreeChunk(entry.second);
    Mix().Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Runs on SDL's audio thread, which is why mixed_ is atomic. A 16-bit stereo frame is 4 bytes, so
// 4096 bytes count as 1024 frames.
void MixerAudioBackend::CountMixed(void* self, std::uint8_t*, int length) {
    static_cast<MixerAudioBackend*>(self)->mixed_ +=
        static_cast<std::uint64_t>(length) / (sizeof(std::int16_t) * AudioClip::kChannels);
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClip& clip) {
    auto it = chunks_.find(&clip);
    if (it != chunks_.end()) return it->second.second;
    if (clip.Pcm().empty()) {
        Log::Error("audio: \"" + clip.path() + "\" was loaded silent and has no samples to play");
        return nullptr;
    }
    // The chunk reads the clip's own samples; holding the clip keeps them alive.
    auto held = clip.shared_from_this();
    // The library takes a non-const buffer and a length in bytes, hence the cast and the
    // multiplication.
    Mix_Chunk* chunk =
        Mix().Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(held->Pcm().data())),
                          static_cast<Uint32>(held->Pcm().size() * sizeof(std::int16_t)));
    if (!chunk) {
        Log::Error("audio: SDL_mixer refused \"" + clip.path() + "\": " + SDL_GetError());
        return nullptr;
    }
    // The key is the clip's address; the held pointer keeps that address from being reused while
    // the entry exists.
    chunks_.emplace(&clip, std::make_pair(std::move(held), chunk));
    if (!AudioClips::Holds(&clip)) released_.push_back(&clip);  // not the library's: freed once it has played
    return chunk;
}

// Loops of -1 repeat without end and 0 plays once. When nothing could be started the Sound comes
// back with channel -1, which Owns rejects.
MixerAudioBackend::Sound MixerAudioBackend::Start(std::uint64_t, const AudioClip& clip, float volume,
                                                  int loops) {
    Sound sound;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk || clip.samples() == 0) return sound;
    int channel = Mix().Mix_PlayChannelTimed(-1, chunk, loops, -1);
    // No free channel: double their number (32, 64, 128, 256) and try once more. Both tables must
    // grow along, as they are indexed by channel.
    if (channel < 0 && static_cast<int>(channelSerial_.size()) < kMostChannels) {
        channelSerial_.resize(Mix().Mix_AllocateChannels(static_cast<int>(channelSerial_.size()) * 2), 0);
        channelClip_.resize(channelSerial_.size(), nullptr);
        channel = Mix().Mix_PlayChannelTimed(-1, chunk, loops, -1);
    }
    if (channel < 0) {
        if (!warnedFull_)
            Log::Warning("audio: every mixer channel is busy; \"" + clip.path() + "\" is dropped");
        warnedFull_ = true;
        return sound;
    }
    // A channel keeps the volume of its previous sound, so it is set on every start.
    Mix().Mix_Volume(channel, ToMixVolume(volume));
    sound.channel = channel;
    sound.serial = channelSerial_[channel] = nextSerial_++;
    channelClip_[channel] = &clip;
    return sound;
}

// A Sound may outlive its place on the channel: if channel 3 was started as serial 7 and then
// reused as 9, the Sound with 7 no longer matches. A finished sound still owns its channel until
// the reuse, so Sounding asks the mixer as well.
bool MixerAudioBackend::Owns(const Sound& sound) const {
    return sound.channel >= 0 && sound.channel < static_cast<int>(channelSerial_.size()) &&
           channelSerial_[sound.channel] == sound.serial;
}

bool MixerAudioBackend::Sounding(const Sound& sound) const {
    // Mix_Playing also counts a paused channel, so Prune keeps paused one-shots.
    return Owns(sound) && Mix().Mix_Playing(sound.channel);
}

void MixerAudioBackend::Halt(Sound& sound) {
    // Without this test a stale Sound would cut off whatever now plays on its old channel.
    if (Owns(sound)) {
        Mix().Mix_HaltChannel(sound.channel);
        channelSerial_[sound.channel] = 0;
    }
    sound = Sound{};
}

void MixerAudioBackend::Prune(Source& s) {
    for (std::size_t i = 0; i < s.oneShots.size();) {
        if (Sounding(s.oneShots[i])) {
            ++i;
            continue;
        }
        // Both lists lose the same index, which keeps each scale beside its sound. The next
        // element moves into place i, so i stays.
        s.oneShots.erase(s.oneShots.begin() + static_cast<long>(i));
        s.oneShotScales.erase(s.oneShotScales.begin() + static_cast<long>(i));
    }
}

void MixerAudioBackend::Play(AudioSourceRef ref, const AudioClip& clip, float volume, bool loop,
                             std::uint64_t delaySamples) {
    Update();
    Source& s = sources_[ref.id];
    Halt(s.main);
    s.clip = clip.shared_from_this();
    s.volume = volume;
    s.loop = loop;
    s.paused = false;
    // A clip still in the making starts once it is ready, like a delayed one.
    s.pending = delaySamples > 0 || !clip.ready();
    // With 100000 frames mixed, a delay of 44100 sets the start at frame 144100. A clip that is
    // merely not ready gets the current frame, and Update then waits for ready().
    if (s.pending)
        s.startFrame = mixed_.load() + delaySamples;  // the mixer runs at the delay's own rate
    else
        s.main = Start(ref.id, clip, volume, loop ? -1 : 0);
}

void MixerAudioBackend::PlayOneShot(AudioSourceRef ref, const AudioClip& clip, float volume) {
    Update();
    Source& s = sources_[ref.id];
    Prune(s);
    Sound sound = Start(ref.id, clip, volume, 0);
    if (sound.channel < 0) return;
    s.oneShots.push_back(sound);
    // The volume passed in already includes the source's, so the quotient is the one-shot's own
    // scale: 0.2 on a source at 0.4 gives 0.5, and a later SetVolume of 0.8 plays it at 0.4. A
    // silent source cannot be divided by and gets scale 1.
    s.oneShotScales.push_back(s.volume > 0.0f ? volume / s.volume : 1.0f);
}

void MixerAudioBackend::Stop(AudioSourceRef ref) {
    auto it = sources_.find(ref.id);
    if (it == sources_.end()) return;
    Source& s = it->second;
    Halt(s.main);
    for (auto& sound : s.oneShots) Halt(sound);
    s.oneShots.clear();
    s.oneShotScales.clear();
    s.pending = false;
    s.paused = false;
    // Letting go of the clip makes IsPlaying false and allows DropReleased to free its chunk. The
    // entry stays, with its volume and loop.
    s.clip.reset();
}

void MixerAudioBackend::Pause(AudioSourceRef ref) {
    auto it = sources_.find(ref.id);
    if (it == sources_.end() || it->second.paused) return;
    Source& s = it->second;
    // Must run before paused is set: a clip already due starts now and is paused on its channel,
    // instead of counting as still waiting.
    Update();
    s.paused = true;
    if (Owns(s.main)) Mix().Mix_Pause(s.main.channel);
    for (auto& sound : s.oneShots)
        if (Owns(sound)) Mix().Mix_Pause(sound.channel);
    if (s.pending) {
        const std::uint64_t now = mixed_.load();
        // A start at frame 144100 paused at 120000 leaves 24100. Zero means the delay is over and
        // the clip was not ready.
        s.remaining = s.startFrame > now ? s.startFrame - now : 0;
    }
}

void MixerAudioBackend::UnPause(AudioSourceRef ref) {
    auto it = sources_.find(ref.id);
    if (it == sources_.end() || !it->second.paused) return;
    Source& s = it->second;
    s.paused = false;
    if (Owns(s.main)) Mix().Mix_Resume(s.main.channel);
    for (auto& sound : s.oneShots)
        if (Owns(sound)) Mix().Mix_Resume(sound.channel);
    if (s.pending) s.startFrame = mixed_.load() + s.remaining;
    // Starts a clip with no delay left at once, without waiting for the next frame.
    Update();
}

void MixerAudioBackend::SetVolume(AudioSourceRef ref, float volume) {
    Source& s = sources_[ref.id];
    s.volume = volume;
    if (Owns(s.main)) Mix().Mix_Volume(s.main.channel, ToMixVolume(volume));
    for (std::size_t i = 0; i < s.oneShots.size(); ++i)
        if (Owns(s.oneShots[i])) Mix().Mix_Volume(s.oneShots[i].channel, ToMixVolume(volume * s.oneShotScales[i]));
}

void MixerAudioBackend::SetLoop(AudioSourceRef ref, bool loop) {
    // SDL_mixer cannot change the loop count of a playing channel: it applies to the next Play.
    sources_[ref.id].loop = loop;
}

bool MixerAudioBackend::IsPlaying(AudioSourceRef ref) const {
    auto it = sources_.find(ref.id);
    if (it == sources_.end() || it->second.paused || !it->second.clip) return false;
    // The clip stays held after it has played out, so the channel has to be asked.
    return it->second.pending || Sounding(it->second.main);
}

void MixerAudioBackend::Release(AudioSourceRef ref) {
    auto it = sources_.find(ref.id);
    if (it == sources_.end()) return;
    // Stop does not erase the entry, so the iterator is still valid on the next line.
    Stop(ref);
    sources_.erase(it);
}

// Frees the chunks of clips the library has let go of, once no source holds them and no channel plays them.
// The library is asked only when it has released something; the clips it no longer holds are then looked at
// each Update until they are gone.
void MixerAudioBackend::DropReleased() {
    if (const int released = AudioClips::ReleasedCount(); released != releasedSeen_) {
        releasedSeen_ = released;
        released_.clear();
        for (const auto& [clip, _] : chunks_)
            if (!AudioClips::Holds(clip)) released_.push_back(clip);
    }
    for (std::size_t i = 0; i < released_.size();) {
        const AudioClip* clip = released_[i];
        auto it = chunks_.find(clip);
        // The reference in chunks_ counts as one, so anything above it is another holder.
        bool playing = it != chunks_.end() && it->second.first.use_count() > 1;  // a source still has it
        // A source holds just its main clip; one-shots are found by looking at the channels.
        for (std::size_t c = 0; c < channelClip_.size() && !playing; ++c)
            playing = channelClip_[c] == clip && Mix().Mix_Playing(static_cast<int>(c));
        if (playing) {
            ++i;
            continue;
        }
        // A later clip could be given the same address, and a leftover pointer would then make it
        // look as if it had played there.
        for (const AudioClip*& last : channelClip_)
            if (last == clip) last = nullptr;
        if (it != chunks_.end()) {
            // The chunk goes first, as erasing the entry may destroy the clip whose samples it
            // points into.
            Mix().Mix_FreeChunk(it->second.second);
            chunks_.erase(it);
        }
        released_.erase(released_.begin() + static_cast<long>(i));
    }
}

void MixerAudioBackend::Update() {
    DropReleased();
    const std::uint64_t now = mixed_.load();
    for (auto& [id, s] : sources_) {
        if (!s.pending || s.paused || now < s.startFrame || !s.clip || !s.clip->ready()) continue;
        // Cleared before the start, so a clip dropped for lack of a channel is not tried again.
        s.pending = false;
        s.main = Start(id, *s.clip, s.volume, s.loop ? -1 : 0);
    }
}

}  // namespace engine
