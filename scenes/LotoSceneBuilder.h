#pragma once

namespace engine {
class Scene;
}

namespace game {

// The scene "Loto": the prize wheel, its pointer and spin button, the cupcake total and price, the result
// popup with the won model, the odds panel and the way home.
void BuildLotoScene(engine::Scene& scene);

}  // namespace game
