#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class AudioSource;

// A scene for listening to every clip: "AudioCheck" plays the menu music, then each effect in turn over it,
// then each music loop for a while. For a manual check of the sound in a window.
class AudioCheck : public Component {
public:
    static constexpr const char* kSceneName = "AudioCheck";
    // Registers the scene with the current engine.
    static void RegisterScene();

    float effectGap = 1.2f;      // s between effects
    float musicSeconds = 12.0f;  // s of each music loop

    void Start() override;

private:
    Routine Run();
    AudioSource* music_ = nullptr;
    AudioSource* effects_ = nullptr;
};

}  // namespace engine
