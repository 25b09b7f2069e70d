#include "lottery/SoundManagerLoto.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "progress/PersonalisationInformation.h"

namespace {

PersonalisationInformation* Info() {
    engine::Engine* engine = engine::Engine::TryCurrent();
    engine::GameObject* container = engine ? engine->Find("InformationContainer") : nullptr;
    return container ? container->GetComponent<PersonalisationInformation>() : nullptr;
}

}  // namespace

void SoundManagerLoto::Start() {
    const PersonalisationInformation* info = Info();
    if (info && !info->_enableMusic && _music) _music->Stop();
}

void SoundManagerLoto::PlaySound(const engine::AudioClip* clip) {
    const PersonalisationInformation* info = Info();
    // The setting is read at every call: it can change in any menu.
    if (!clip || !_source || (info && !info->_enableFXSounds)) return;
    _source->PlayOneShot(clip);
}
