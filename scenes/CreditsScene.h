#pragma once

namespace engine {
class Scene;
}

// "Credits": the credits scrolling up inside a window, the three end logos above it, a back button and the
// store page of the maker's other game behind the grown-ups' check.
void BuildCreditsScene(engine::Scene& scene);
