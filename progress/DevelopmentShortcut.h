#pragma once

#include <functional>

#include "engine/core/Component.h"

// A development shortcut on "InformationContainer", added in debug builds only: the T key deletes the save
// file and opens the level map. The progress in memory stays, so the next save writes it again; restart
// before any save for a new player's game.
class DevelopmentShortcut : public engine::Component {
public:
    // Whether T went down this frame, as the program's keyboard tells. Unset: no shortcut.
    inline static std::function<bool()> tKeyPressed;

    void Update() override;
    void DeleteSaveAndOpenMap();
};
