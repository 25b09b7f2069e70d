#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

// A picture of the sprite atlas by name ("cupcake", "button_map_city"). Width and height 0 draw it at its
// natural size; only one of them 0 keeps its proportions. Sprites with a border in the atlas stretch only
// their middle (panels, buttons). Filled sprites show a part of themselves (a gauge filling up, a timer
// going round).
class Sprite : public Widget {
public:
    enum class Type { Simple, Filled };
    enum class FillDirection { Horizontal, Vertical, Radial360 };

    std::string spriteName;
    Type type = Type::Simple;
    FillDirection fillDirection = FillDirection::Radial360;
    float fillAmount = 1.0f;
    // Horizontal fills from the right, vertical from the top, radial anticlockwise.
    bool invert = false;

    glm::vec2 Size() const override;
    // Width and height become the sprite's natural size.
    void MakePixelPerfect();
    // True when the atlas has a sprite of this name.
    bool HasSprite() const;

    void Fill(DrawList& out, float finalAlpha, bool rasterize) override;
};

}  // namespace engine::ui
