#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound held in memory: 16-bit stereo PCM at 44.1 kHz, interleaved. Immutable once made, and shared by
// whoever plays it, so a back end may keep playing a clip after the library forgets it.
// A long clip may still be in the making on another thread: its length is known at once, its samples
// when ready() (Pcm() waits for them).
class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;

    // `path` is the resource path ("Musique/music_03"); the name is its last segment ("music_03").
    // `loopable` marks clips made to loop seamlessly (their tails are folded onto their starts).
    AudioClip(std::string path, std::vector<std::int16_t> pcm, bool loopable = false);
    // A clip of `frames` sample frames and no samples: for runs where nothing is heard (headless).
    AudioClip(std::string path, int frames, bool loopable);
    // A clip of `frames` sample frames that `render` makes on a thread of its own.
    AudioClip(std::string path, int frames, bool loopable, std::function<std::vector<std::int16_t>()> render);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int frequency() const { return kFrequency; }
    int channels() const { return kChannels; }
    // Sample frames (per channel).
    int samples() const { return frames_; }
    float length() const { return static_cast<float>(frames_) / kFrequency; }
    bool loopable() const { return loopable_; }

    bool ready() const;
    // The samples; empty for a clip made without them.
    const std::vector<std::int16_t>& Pcm() const;

private:
    std::string path_;
    std::string name_;
    std::vector<std::int16_t> pcm_;
    int frames_ = 0;
    bool loopable_ = false;
    std::shared_future<void> making_;
};

}  // namespace engine
