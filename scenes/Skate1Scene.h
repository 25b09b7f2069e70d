#pragma once

#include "engine/core/Scene.h"
#include "level/LevelData.h"

// "skate1", the older skater controller's test scene: M1N1's layout skated by `PlayerMovement`, with the
// level's HUD and start menu; the run starts the controller, R reloads the scene.
void BuildSkate1Scene(engine::Scene& scene);

// The same for any level (the tests' small fixtures).
void BuildMovementLevel(engine::Scene& scene, const LevelData& level);
