#pragma once

#include "engine/ui/Widget.h"

namespace engine::ui {

// A group of widgets drawn together: its depth orders the whole group against other panels, its alpha fades
// everything below it, and with clipping on, its children are cut to its rectangle (scroll views). A disabled
// panel hides its whole subtree. Draws nothing itself.
class Panel : public Widget {
public:
    bool clipping = false;
    // Moves the clip rectangle within the panel's own space; scroll views shift it as they move the panel, so
    // the window stays put on screen while the content slides.
    glm::vec2 clipOffset{0.0f};

    // The clip rectangle in the panel's local units (minX, minY, maxX, maxY).
    glm::vec4 ClipRect() const;
};

}  // namespace engine::ui
