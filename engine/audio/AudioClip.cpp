/*
 * Keeps a sound's samples, which are handed over whole, left out, or written by a thread that the
 * last constructor starts. The frame count is settled by the time each constructor returns. Only
 * the threaded form has a valid making_, so ready, Pcm and the destructor test it before they
 * wait.
 */
#include "engine/audio/AudioClip.h"

#include <chrono>

namespace engine {
namespace {
std::string LastSegment(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

AudioClip::AudioClip(std::string path, std::vector<std::int16_t> pcm, bool loopable)
    : path_(std::move(path)), name_(LastSegment(path_)), pcm_(std::move(pcm)), loopable_(loopable) {
    // Five samples become six, which makes three stereo frames.
    if (pcm_.size() % kChannels) pcm_.push_back(0);  // whole frames only
    frames_ = static_cast<int>(pcm_.size() / kChannels);
}

AudioClip::AudioClip(std::string path, int frames, bool loopable)
    : path_(std::move(path)), name_(LastSegment(path_)), frames_(frames), loopable_(loopable) {}

AudioClip::AudioClip(std::string path, int frames, bool loopable,
                     std::function<std::vector<std::int16_t>()> render)
    : path_(std::move(path)), name_(LastSegment(path_)), frames_(frames), loopable_(loopable) {
    // Started in the constructor's body, when the members it uses through `this` are already
    // initialised.
    making_ = std::async(std::launch::async, [this, render = std::move(render)] {
                  pcm_ = render();
                  // Pads a short result with silence and cuts a long one, so samples() matches the
                  // data: 100 frames mean 200 values.
                  pcm_.resize(static_cast<std::size_t>(frames_) * kChannels, 0);  // exactly as announced
              }).share();
}

// Waits for a clip still in the making: the thread writes into this clip.
AudioClip::~AudioClip() {
    if (making_.valid()) making_.wait();
}

bool AudioClip::ready() const {
    return !making_.valid() || making_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const std::vector<std::int16_t>& AudioClip::Pcm() const {
    // wait() does not rethrow what render threw; pcm_ is then still empty.
    if (making_.valid()) making_.wait();
    return pcm_;
}

}  // namespace engine
