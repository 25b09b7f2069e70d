/*
 * Scrolls by moving its own transform while shifting the panel's clip rectangle the opposite way.
 * Press and Drag take the input; LateUpdate turns recent drags into momentum and, after the
 * release, lets it decay while RestrictWithinBounds pulls the content back. Drag deltas and
 * momentum are in the parent's space but bounds are in local space, so offsets are multiplied by
 * the local scale before they move anything.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Panel.h"

namespace engine::ui {

Panel* ScrollView::GetPanel() const {
    return GetComponent<Panel>();
}

glm::vec3 ScrollView::Filter(glm::vec3 d) const {
    if (movement == Movement::Horizontal) d.y = 0.0f;
    if (movement == Movement::Vertical) d.x = 0.0f;
    d.z = 0.0f;
    return d;
}

void ScrollView::Press(bool pressed) {
    if (pressed == pressed_) return;
    pressed_ = pressed;
    if (pressed) {
        momentum_ = glm::vec3(0.0f);
        frameDrag_ = glm::vec3(0.0f);
        return;
    }
    // A press without a drag leaves moving_ as it was, so a coast caught by a tap still settles in
    // LateUpdate after the release.
    if (dragging_) {
        dragging_ = false;
        // A momentumAmount of 35 throws at the full drag speed, 17.5 at half.
        momentum_ *= momentumAmount / 35.0f;
        moving_ = true;
        onDragFinished.Invoke();
    }
}

bool ScrollView::ShouldMove() const {
    if (!disableDragIfFits) return true;
    const Panel* panel = GetPanel();
    if (!panel) return true;
    const glm::vec4 c = ContentBounds(), v = panel->ClipRect();
    const bool wider = c.z - c.x > v.z - v.x + 0.5f, taller = c.w - c.y > v.w - v.y + 0.5f;
    return movement == Movement::Horizontal ? wider
           : movement == Movement::Vertical ? taller
                                            : wider || taller;
}

void ScrollView::Drag(const glm::vec3& delta) {
    if (!ShouldMove()) return;
    if (!dragging_) {
        dragging_ = true;
        onDragStarted.Invoke();
    }
    glm::vec3 d = Filter(delta);
    // Past the edge the content follows at half speed, like a rubber band.
    if (restrictWithinPanel) {
        // The offset points back to the allowed place, so a drag with the opposite sign pulls the
        // content further out.
        const glm::vec3 c = ConstrainOffset() * transform().LocalScale();
        for (int axis = 0; axis < 2; ++axis)
            if (std::abs(c[axis]) > 0.5f && c[axis] * d[axis] < 0.0f) d[axis] *= 0.5f;
    }
    MoveRelative(d);
    frameDrag_ += d;
}

void ScrollView::MoveRelative(const glm::vec3& delta) {
    transform().SetLocalPosition(transform().LocalPosition() + delta);
    if (Panel* panel = GetPanel()) {
        const glm::vec3 s = transform().LocalScale();
        // Cancels the move for the window: a delta of 30 at scale 2 shifts the clip rectangle by
        // -15 local units, which is -30 in the parent's space.
        panel->clipOffset -= glm::vec2(delta.x / (s.x != 0 ? s.x : 1.0f), delta.y / (s.y != 0 ? s.y : 1.0f));
    }
}

glm::vec4 ScrollView::ContentBounds() const {
    glm::vec4 b(1e30f, 1e30f, -1e30f, -1e30f);
    const glm::mat4 toLocal = transform().WorldToLocal();
    for (Widget* w : gameObject()->GetComponentsInChildren<Widget>()) {
        // The widget on this object is the window itself, not content.
        if (w->gameObject() == gameObject()) continue;
        for (const glm::vec3& corner : w->WorldCorners()) {
            const glm::vec3 p = glm::vec3(toLocal * glm::vec4(corner, 1.0f));
            b = {std::min(b.x, p.x), std::min(b.y, p.y), std::max(b.z, p.x), std::max(b.w, p.y)};
        }
    }
    // Without child widgets the bounds are still inverted from their starting values.
    if (b.x > b.z) return glm::vec4(0.0f);
    return b;
}

glm::vec3 ScrollView::ConstrainOffset() const {
    const Panel* panel = GetPanel();
    if (!panel) return glm::vec3(0.0f);
    const glm::vec4 c = ContentBounds(), v = panel->ClipRect();
    // With a window from 0 to 100 and content from -30 to 90, the right edge falls short and
    // offset.x is 10.
    glm::vec3 offset(0.0f);
    // Content smaller than the window rests at its left and top edges.
    if (c.z - c.x <= v.z - v.x)
        offset.x = v.x - c.x;
    else if (c.x > v.x)
        offset.x = v.x - c.x;
    else if (c.z < v.z)
        offset.x = v.z - c.z;
    if (c.w - c.y <= v.w - v.y)
        offset.y = v.w - c.w;
    else if (c.w < v.w)
        offset.y = v.w - c.w;
    else if (c.y > v.y)
        offset.y = v.y - c.y;
    return Filter(offset);
}

bool ScrollView::RestrictWithinBounds(bool instant) {
    const glm::vec3 offset = ConstrainOffset();
    if (glm::length(offset) < 0.01f) return false;
    const glm::vec3 parentOffset = offset * transform().LocalScale();
    if (instant) {
        MoveRelative(parentOffset);
        momentum_ = glm::vec3(0.0f);
    } else {
        // The exponential makes the pull independent of frame rate: about 0.19 of the way in 1/60
        // s, and two such frames equal one of 1/30 s.
        const float k = 1.0f - std::exp(-13.0f * std::max(Time::unscaledDeltaTime, 0.0f));
        MoveRelative(parentOffset * k);
        // Momentum carrying the content further out is spent.
        for (int axis = 0; axis < 2; ++axis)
            if (momentum_[axis] * parentOffset[axis] < 0.0f) momentum_[axis] = 0.0f;
    }
    return true;
}

void ScrollView::ResetPosition() {
    momentum_ = glm::vec3(0.0f);
    RestrictWithinBounds(true);
}

void ScrollView::LateUpdate() {
    const float dt = Time::unscaledDeltaTime;
    if (dragging_) {
        // The speed of the last frames, smoothed, is what a release throws.
        if (dt > 0.0f) momentum_ = glm::mix(momentum_, frameDrag_ / dt, 0.5f);
        // Emptied each frame, so holding still feeds in zero and halves the momentum per frame,
        // 800 to 400 to 200; a pause before the release throws little.
        frameDrag_ = glm::vec3(0.0f);
        return;
    }
    if (pressed_ || !moving_) return;
    if (dt > 0.0f && glm::length(momentum_) > 1.0f) {
        MoveRelative(momentum_ * dt);
        momentum_ *= std::exp(-dampen * dt);
    } else {
        momentum_ = glm::vec3(0.0f);
    }
    // The call also moves the content, so it must run before the test for rest; the stop is
    // reported only once the content is back inside and slow.
    const bool outside = restrictWithinPanel && RestrictWithinBounds(false);
    if (!outside && glm::length(momentum_) <= 1.0f) {
        moving_ = false;
        momentum_ = glm::vec3(0.0f);
        onStoppedMoving.Invoke();
    }
}

}  // namespace engine::ui
