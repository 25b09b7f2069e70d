#pragma once

namespace engine {
class Scene;
}

namespace game {

// "Selection", the shop: the four carousels (characters, hats, boards, tricks) under "UI Root" with the tab
// row, the home button back to the map, the cupcake counter, the purchase popup and the two navigation
// grids of the keys and the gamepad.
void BuildSelectionScene(engine::Scene& scene);

}  // namespace game
