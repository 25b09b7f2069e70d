#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
namespace ui {
class Label;
}
}  // namespace engine
class PersonalisationInformation;

// The music player on "InformationContainer": the menu music, and a track drawn at random for each level
// run, whose name the level's "UI Root/MusicLabel" shows. Both obey the player's music setting. The lottery
// has sounds of its own, so no music plays there.
class MusicSound : public engine::Component {
public:
    static constexpr int kInGameTracks = 8;  // "Musique/music_01" to "Musique/music_08"

    engine::Weak<PersonalisationInformation> _soundEnabled;
    engine::Weak<engine::AudioSource> _source;
    int _randomMusic = 0;  // the in-level track drawn last, 1 to 8
    engine::Weak<engine::ui::Label> _musicName;

    void Start() override;
    void Update() override;

    void playMenuMusic();
    // Heard from one second after the call, the level's first push.
    void playInGameMusic();

private:
    bool MusicOn() const;
};
