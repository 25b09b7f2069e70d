#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// The game mode button of the map and of the mode-change offer: shows the stored mode ("easy", or "hard"
// shown as normal) on its picture, its two labels, the map's art and the sky, and toggles it when tapped.
class GameplayModeSwitch : public engine::Component {
public:
    bool _switchGameMode = false;  // the shown mode is "easy"
    engine::Weak<engine::GameObject> _levelMap;

    void SwitchGameMode();

    void OnEnable() override;
    void Update() override;

private:
    void Show();
    std::string _shown;
};
