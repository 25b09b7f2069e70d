#pragma once

namespace engine {
class Scene;
}

namespace game {

// "Gallery": every character, board, hat and objective model of the game on one screen, each with its
// name, to look the models over and to screenshot them.
void BuildGalleryScene(engine::Scene& scene);

}  // namespace game
