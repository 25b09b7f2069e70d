#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {

class Panel;

// Drags the content of a clipping panel (on the same object) with the pointer, lets it glide on after a
// release and springs it back inside the panel. The object itself moves and the panel's clip offset moves the
// other way, so the window stays where it is while the children slide. Taps on widgets inside (or on objects
// with a DragScrollView) start drags; a drag cancels the click of the widget it began on.
class ScrollView : public Component {
public:
    enum class Movement { Horizontal, Vertical, Unrestricted };

    Movement movement = Movement::Horizontal;
    // Glide after a release, as a share of the release speed (100 keeps it all).
    float momentumAmount = 35.0f;
    // How fast the glide dies down, per second.
    float dampen = 4.0f;
    bool restrictWithinPanel = true;
    bool disableDragIfFits = false;

    Event<> onDragStarted;
    Event<> onDragFinished;
    Event<> onStoppedMoving;

    Panel* GetPanel() const;
    bool IsDragging() const { return dragging_; }
    bool IsMoving() const { return moving_; }
    glm::vec3 Momentum() const { return momentum_; }

    // Pointer down or up on the content.
    void Press(bool pressed);
    // The pointer moved by `delta` in the parent's units while dragging.
    void Drag(const glm::vec3& delta);
    // Moves the content (parent's units) keeping the window in place.
    void MoveRelative(const glm::vec3& delta);
    // Bounds of every widget below, in the panel's local units (minX, minY, maxX, maxY).
    glm::vec4 ContentBounds() const;
    // How far the content must move (panel's local units) to sit inside the window.
    glm::vec3 ConstrainOffset() const;
    bool ShouldMove() const;
    // Springs back (or jumps, when instant) inside the window; false when already inside.
    bool RestrictWithinBounds(bool instant);
    // Content at its start: the window's left (or top) edge on the content's.
    void ResetPosition();

    void LateUpdate() override;

private:
    glm::vec3 Filter(glm::vec3 delta) const;
    glm::vec3 momentum_{0.0f};   // parent's units per second
    glm::vec3 frameDrag_{0.0f};  // drag gathered since the last LateUpdate
    bool pressed_ = false;
    bool dragging_ = false;
    bool moving_ = false;
};

}  // namespace engine::ui
