#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Sprite;
}
class PersonalisationInformation;

// The effects and music buttons of the menus. Each shows its "no sound" mark while its setting is off.
// The buttons only change the settings; the next save of the progress writes them.
class DisableEnableSound : public engine::Component {
public:
    engine::Weak<PersonalisationInformation> _InformationContainer;
    engine::Weak<engine::ui::Sprite> _noSound1;  // over the effects button
    engine::Weak<engine::ui::Sprite> _noSound2;  // over the music button
    // Set by a scene whose own music must go on (a level's pause menu): when first enabled, only the marks
    // follow the settings, and the menu music is not started.
    bool _keepsTheMusicPlaying = false;

    void Start() override;

    void EnableFXSounds();
    void EnableMusic();
};
