#pragma once

namespace engine {
class Scene;
}

// The level map, "LevelSelection": a long tilted world of four themed areas with a winding path, the 35
// level buttons on it, the counters and menu buttons around it, the level panel, the options and the
// popups, all wired to the map's screen component on "MenuManager".
namespace LevelSelectionBuilder {
// The map is drawn at this size: its units are the level spacing's (400 from one level to the next).
inline constexpr float kMapScale = 0.62f;
void Build(engine::Scene& scene);
}  // namespace LevelSelectionBuilder
