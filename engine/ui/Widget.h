#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine::ui {

class DrawList;
class Panel;
class UIRoot;

// Where a widget's rectangle sits around its object's position.
enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// The common part of everything the interface draws. Sizes and positions are in the root's virtual units
// (768 to the screen's height); the object's local position places the pivot.
//
// Alpha multiplies down the hierarchy: a widget's final alpha is its own alpha times the alpha of every
// widget or panel above it, so fading a panel fades its children. Colour does not multiply down. Drawing
// order: widgets are grouped by their panel (the nearest Panel above them, the root at the top), panels by
// their depth, then widgets by depth; equal depths keep hierarchy order (later draws on top).
class Widget : public Component {
public:
    float alpha = 1.0f;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    int depth = 0;
    // 0 means "natural size": a sprite's own size, a label's printed size.
    int width = 0;
    int height = 0;
    Pivot pivot = Pivot::Center;

    void SetDimensions(int w, int h) {
        width = w;
        height = h;
    }

    // Own alpha (and colour alpha) times that of every widget above, up to the root.
    float FinalAlpha() const;
    // The size used for layout, drawing and hit boxes (natural size where width or height is 0).
    virtual glm::vec2 Size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
    // Rectangle in the object's local units: (minX, minY, maxX, maxY).
    glm::vec4 LocalRect() const;
    glm::vec3 LocalCenter() const;
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> WorldCorners() const;

    UIRoot* Root() const;
    // The panel this widget is drawn with: the nearest Panel strictly above it (the root at the top).
    Panel* OwningPanel() const;
    // Drawn this frame: enabled, on an active object, under a root, no disabled panel above.
    bool Visible() const;

    // Adds this widget's geometry (world space). `rasterize` is false for null drawing (no GL).
    virtual void Fill(DrawList& out, float finalAlpha, bool rasterize) {}

    // Colour multiplier that a button puts on its target for its state (not a field of the scene).
    glm::vec4 stateTint{1.0f};

protected:
    // Offset of the rectangle's minimum corner from the pivot, for a given size.
    glm::vec2 PivotOffset(glm::vec2 size) const;
};

// Horizontal and vertical placement of a pivot: -1 left/bottom, 0 centre, +1 right/top.
glm::ivec2 PivotSides(Pivot p);

}  // namespace engine::ui
