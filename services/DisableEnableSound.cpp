/*
 * Keeps the two sound settings, the marks over their buttons and the menu music in step. Start
 * draws the marks from the settings and then starts or stops the music; each button method flips
 * one setting and updates its mark from the new value. The settings live on
 * "InformationContainer", and without them the buttons do nothing.
 */
#include "services/DisableEnableSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/WidgetTweens.h"
#include "progress/PersonalisationInformation.h"
#include "services/MusicSound.h"

namespace {

constexpr float kMarkSeconds = 0.15f;

// The mark shows (alpha and scale 1) while its sound is off, and hides (0) while it is on.
void ShowMark(engine::ui::Sprite* mark, bool soundOn) {
    // Marks are optional: a button without one still changes its setting.
    if (!mark) return;
    const float to = soundOn ? 0.0f : 1.0f;
    engine::ui::Fade(mark, to, kMarkSeconds)
        .SetEase(engine::Ease::OutQuart)
        .SetIgnoreTimeScale();  // the marks also move in a paused level's menu
    engine::Tweens::Scale(mark->transform(), glm::vec3(to), kMarkSeconds)
        .SetEase(engine::Ease::OutQuart)
        .SetIgnoreTimeScale();
}

// Looked up again at each use, and null when the container or its component is missing, so callers
// have to check.
MusicSound* Music() {
    engine::GameObject* container = engine::GameObject::Find("InformationContainer");
    return container ? container->GetComponent<MusicSound>() : nullptr;
}

void StopMusic() {
    if (MusicSound* music = Music())
        if (music->_source) music->_source->Stop();
}

}  // namespace

void DisableEnableSound::Start() {
    if (engine::GameObject* container = engine::GameObject::Find("InformationContainer"))
        _InformationContainer = container->GetComponent<PersonalisationInformation>();
    PersonalisationInformation* info = _InformationContainer.Get();
    if (!info) {
        engine::Log::Warning("DisableEnableSound: no player information on \"InformationContainer\"");
        return;
    }
    ShowMark(_noSound1.Get(), info->_enableFXSounds);
    ShowMark(_noSound2.Get(), info->_enableMusic);
    // Has to come after the marks, which a scene with its own music still needs.
    if (_keepsTheMusicPlaying) return;
    if (info->_enableMusic) {
        if (MusicSound* music = Music()) music->playMenuMusic();
    } else {
        StopMusic();
    }
}

void DisableEnableSound::EnableFXSounds() {
    PersonalisationInformation* info = _InformationContainer.Get();
    if (!info) return;
    info->_enableFXSounds = !info->_enableFXSounds;
    ShowMark(_noSound1.Get(), info->_enableFXSounds);
}

// _keepsTheMusicPlaying counts in Start only; a press here starts or stops the menu music whatever
// the flag says.
void DisableEnableSound::EnableMusic() {
    PersonalisationInformation* info = _InformationContainer.Get();
    if (!info) return;
    info->_enableMusic = !info->_enableMusic;
    ShowMark(_noSound2.Get(), info->_enableMusic);
    if (info->_enableMusic) {
        if (MusicSound* music = Music()) music->playMenuMusic();
    } else {
        StopMusic();
    }
}
