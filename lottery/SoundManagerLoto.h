#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

// The lottery's sounds: one-shots on `_source` while the player's effects are on; `_music` is silenced on
// arrival when the music is off.
class SoundManagerLoto : public engine::Component {
public:
    const engine::AudioClip* _lotoGoodGiftCupcake1 = nullptr;
    const engine::AudioClip* _lotoGoodGiftCupcake2 = nullptr;
    const engine::AudioClip* _lotoGoodGiftCupcake3 = nullptr;
    const engine::AudioClip* _lotoGoodGiftChapeau = nullptr;
    const engine::AudioClip* _lotoGoodGiftPerso = nullptr;
    const engine::AudioClip* _lotoGoodGiftSkate = nullptr;
    const engine::AudioClip* _lotoGoodGiftTrick = nullptr;
    const engine::AudioClip* _lotoWheel = nullptr;
    const engine::AudioClip* _lotoSpendCupcakes = nullptr;
    engine::Weak<engine::AudioSource> _source;
    engine::Weak<engine::AudioSource> _music;

    void Start() override;
    void OnDestroy() override;
    void PlaySound(const engine::AudioClip* clip);

    // The clips the lottery plays, made when it is built and let go when it is gone.
    static const std::vector<std::string>& ClipPaths();
};
