#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
}  // namespace engine

// A door that opens when the skater arrives: its animator plays "Open" and `_clip` sounds once on its own
// source, whatever the game's sound setting.
class openDoor : public engine::Component {
public:
    engine::Weak<engine::Animator> animator;
    engine::Weak<engine::AudioSource> _source;
    const engine::AudioClip* _clip = nullptr;

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
