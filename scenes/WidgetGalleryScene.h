#pragma once

namespace engine {
class Scene;
}

namespace game {

// "WidgetGallery": every sprite of the atlas by name, the interface fonts, French and Arabic text and every
// widget state on one screen, as a visual check and a screenshot test.
void BuildWidgetGallery(engine::Scene& scene);

}  // namespace game
