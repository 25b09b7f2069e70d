#pragma once

#include <memory>

#include "engine/core/Scene.h"
#include "engine/platform/AnalyticsClient.h"

namespace game {

// Makes "InformationContainer" as the start-up scene holds it, with a new player's choices: the player
// information, the save manager, the catalogue, the analytics sender and the advertising gateway (and, in
// debug builds, the T-key shortcut). Its creation builds the catalogue, then the save manager's level table,
// and moves it to the persistent scene. Make it before anything that reads the save. Made while one already
// lives (a reload of the start-up scene), the new one destroys itself and the first keeps its state.
// Works inside a scene builder and outside one.
void MakeInformationContainer(engine::Scene& scene);

// The start-up's reading of the save: the file is read, then written again at once from memory. No delete
// in between: the write replaces the file atomically, so the old save stays whole until the new one is.
void LoadSaveAtStartUp();

// The analytics client of the game: the journal in the data folder, posting only when the settings name an
// address. It becomes the current client; keep it for the whole run.
std::unique_ptr<engine::AnalyticsClient> MakeAnalyticsClient();

}  // namespace game
