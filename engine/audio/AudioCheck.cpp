/*
 * Puts one object with two audio sources into a scene and lets a coroutine walk through the clip
 * library on them. Start tells the sources apart by position, so RegisterScene adds the looping
 * music source first, the effects source second and this component last. Run then takes the paths
 * from AudioClips, sorts them into effects and music, and plays them at a pace set by real-time
 * waits.
 */
#include "engine/audio/AudioCheck.h"

#include <chrono>
#include <sstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

void AudioCheck::RegisterScene() {
    SceneManager::Register(kSceneName, [](Scene& scene) {
        scene.CreateObject("Main Camera");
        GameObject* go = scene.CreateObject("AudioCheck");
        go->AddComponent<AudioSource>()->loop = true;
        go->AddComponent<AudioSource>();
        go->AddComponent<AudioCheck>();
    });
}

void AudioCheck::Start() {
    auto sources = gameObject()->GetComponents<AudioSource>();
    if (sources.size() < 2) {
        Log::Error("AudioCheck: expected two audio sources on its object");
        return;
    }
    music_ = sources[0];
    effects_ = sources[1];
    StartCoroutine(Run());
}

Routine AudioCheck::Run() {
    std::vector<std::string> effects, music;
    // With a start position of 0, rfind can match only at the very beginning: "Musique/Menu" gives
    // 0 and is music, "Sons/Skate/jump" gives npos and is an effect.
    for (const auto& path : AudioClips::Paths())
        (path.rfind("Musique/", 0) == 0 ? music : effects).push_back(path);

    const auto asked = std::chrono::steady_clock::now();
    const AudioClip* menu = AudioClips::Load("Musique/Menu");
    if (!menu) co_return;
    music_->clip = menu;
    music_->volume = 0.5f;
    music_->Play();
    // Music may still be in the making after Load returns, so the time logged below covers the
    // synthesis as well as the call.
    co_await WaitUntil([menu] { return menu->ready(); });
    std::ostringstream ready;
    ready << "AudioCheck: Musique/Menu ready "
          << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count()
          << " ms after it was asked for";
    Log::Info(ready.str());
    co_await WaitForSecondsRealtime(2.0f);
    for (const auto& path : effects) {
        if (const AudioClip* clip = AudioClips::Load(path)) {
            Log::Info("AudioCheck: " + path);
            // Loops would never end as one-shots: give them the main slot for a moment instead.
            effects_->clip = clip;
            effects_->loop = false;
            effects_->Play();
        }
        // The wait also runs for a clip that failed to load. Stop then cuts off whatever is longer
        // than the gap, 1.2 s by default.
        co_await WaitForSecondsRealtime(effectGap);
        effects_->Stop();
    }
    // With no music, the index and the modulo by size() below would both be invalid.
    if (music.empty()) co_return;
    for (std::size_t i = 0;; i = (i + 1) % music.size()) {
        if (const AudioClip* clip = AudioClips::Load(music[i])) {
            Log::Info("AudioCheck: " + music[i]);
            music_->clip = clip;
            music_->Play();
        }
        co_await WaitForSecondsRealtime(musicSeconds);
    }
}

}  // namespace engine
