#pragma once

#include "engine/core/Component.h"

// Stands in for the music player on "InformationContainer": counts the starts of the in-level music.
class MusicSoundStandIn : public engine::Component {
public:
    void playInGameMusic() { ++inGameMusicStarts; }
    int inGameMusicStarts = 0;
};
