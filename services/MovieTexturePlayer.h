#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
}

// Stands by for a video that this build never plays: its sound is stopped at start so nothing plays
// without the picture.
class MovieTexturePlayer : public engine::Component {
public:
    bool playOnStart = true;
    engine::Weak<engine::AudioSource> audioSource;  // the object's own when unset

    void Start() override;
    // No video playback in this build.
    void Play() {}
};
