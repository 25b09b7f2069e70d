#pragma once

namespace engine {
class Scene;
}

// "ComfortSettings": volumes, reduced motion, larger text and the landing helper, opened from the map's
// options; a way home.
void BuildComfortSettingsScene(engine::Scene& scene);
