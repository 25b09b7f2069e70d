#pragma once

#include "engine/core/Scene.h"

// Builds the level scene's end-of-level screen "EndLevelUI" (panels, labels, stars, buttons, the two cupcake
// offers, the hearts panel, the winner's place, effect templates and key navigation), the pause menu
// "PauseMenuHUD", the easy-mode suggestion "ChangeMode", the "LoadingScreen" and the cross-promotion panel
// "ZIBBERAD", all under "UI Root" (given an interface root if the scene's has none yet), with the
// EndGameUI component on "EndLevelUI" wired to its buttons. Layout in the interface's virtual units; narrow
// screens (aspect 1.55 or less) get a tighter one.
class LevelEndScreenBuilder {
public:
    static void Build(engine::Scene& scene);
};
