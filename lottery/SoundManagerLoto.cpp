#include "lottery/SoundManagerLoto.h"

#include "engine/audio/AudioClips.h"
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

void SoundManagerLoto::OnDestroy() {
    // Nobody else plays them: a level or the map need not hold them (samples playing still finish).
    for (const std::string& path : ClipPaths()) engine::AudioClips::Release(path);
}

const std::vector<std::string>& SoundManagerLoto::ClipPaths() {
    static const std::vector<std::string> paths = {
        "Sons/Loto/gift_cupcake_1", "Sons/Loto/gift_cupcake_2", "Sons/Loto/gift_cupcake_3",
        "Sons/Loto/gift_hat",       "Sons/Loto/gift_character", "Sons/Loto/gift_board",
        "Sons/Loto/gift_trick",     "Sons/Loto/wheel",          "Sons/Loto/spend_cupcakes"};
    return paths;
}

void SoundManagerLoto::PlaySound(const engine::AudioClip* clip) {
    const PersonalisationInformation* info = Info();
    // The setting is read at every call: it can change in any menu.
    if (!clip || !_source || (info && !info->_enableFXSounds)) return;
    _source->PlayOneShot(clip);
}
