/*
 * Shifts both corners of the panel's rectangle by clipOffset, keeping its size.
 */
#include "engine/ui/Panel.h"

namespace engine::ui {

glm::vec4 Panel::ClipRect() const {
    const glm::vec4 r = LocalRect();
    return {r.x + clipOffset.x, r.y + clipOffset.y, r.z + clipOffset.x, r.w + clipOffset.y};
}

}  // namespace engine::ui
