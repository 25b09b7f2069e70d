/*
 * Swaps clips on one audio source. Each play call reads the music setting afresh, loads a clip and
 * starts it, while the frame update stops the source as soon as the active scene is "Loto".
 */
#include "services/MusicSound.h"

#include <cstdio>
#include <string>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Label.h"
#include "progress/PersonalisationInformation.h"

bool MusicSound::MusicOn() const {
    engine::GameObject* container = engine::GameObject::Find("InformationContainer");
    const PersonalisationInformation* info =
        container ? container->GetComponent<PersonalisationInformation>() : nullptr;
    // A scene without the container or its settings component counts as music on; silence takes a
    // settings component that says so.
    return !info || info->_enableMusic;
}

void MusicSound::Start() {
    _soundEnabled = GetComponent<PersonalisationInformation>();
}

void MusicSound::Update() {
    if (_source && _source->isPlaying() && engine::SceneManager::GetActiveSceneName() == "Loto")
        _source->Stop();
}

void MusicSound::playMenuMusic() {
    if (!MusicOn() || !_source) return;
    _source->clip = engine::AudioClips::Load("Musique/Menu");
    _source->Play();
}

void MusicSound::playInGameMusic() {
    if (!MusicOn() || !_source) return;
    // The upper bound is exclusive, hence the + 1: a draw of 3 gives "Musique/music_03", which is
    // also the text the label shows.
    _randomMusic = engine::Random::Range(1, kInGameTracks + 1);
    char path[32];
    std::snprintf(path, sizeof path, "Musique/music_%02d", _randomMusic);
    _source->clip = engine::AudioClips::Load(path);
    _source->Play();
    _source->Play(engine::AudioSource::kDelayRate);

    _musicName = nullptr;
    if (engine::GameObject* go = engine::GameObject::Find("UI Root/MusicLabel"))
        _musicName = go->GetComponent<engine::ui::Label>();
    if (_musicName) _musicName->text = path;
}
