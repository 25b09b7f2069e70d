#pragma once

#include "engine/core/Scene.h"
#include "level/LevelData.h"

// What a level looks like: meshes on its ground, ramps and rails, the finish arch, the world's sky, fog and
// light on "Main Camera", and the world's scenery along the track (behind the lanes, never over them).
// Runs on a built level scene; it adds looks only, never colliders, so the skating rules do not see it.
// Placement is derived from the level itself, not from the game's random source, so replays stay exact.
class LevelDressing {
public:
    static void Dress(engine::Scene& scene, const LevelData& level);
};
