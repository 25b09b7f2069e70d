/*
 * Works out a widget's rectangle, opacity, owners and visibility from its own fields and the
 * transforms above it. The rectangle starts from the virtual Size and the pivot, and LocalCenter
 * and WorldCorners derive from it. The other queries walk up the parents on each call and cache
 * nothing, so a change higher up shows at once.
 */
#include "engine/ui/Widget.h"

#include "engine/ui/Panel.h"
#include "engine/ui/UIRoot.h"

namespace engine::ui {

glm::ivec2 PivotSides(Pivot p) {
    switch (p) {
        case Pivot::TopLeft:
            return {-1, 1};
        case Pivot::Top:
            return {0, 1};
        case Pivot::TopRight:
            return {1, 1};
        case Pivot::Left:
            return {-1, 0};
        case Pivot::Center:
            return {0, 0};
        case Pivot::Right:
            return {1, 0};
        case Pivot::BottomLeft:
            return {-1, -1};
        case Pivot::Bottom:
            return {0, -1};
        case Pivot::BottomRight:
            return {1, -1};
    }
    return {0, 0};
}

// For a 100 by 40 widget with pivot TopLeft, the sides (-1, 1) give (0, -40): the rectangle runs
// right and down from the object's position.
glm::vec2 Widget::PivotOffset(glm::vec2 size) const {
    const glm::vec2 sides(PivotSides(pivot));
    return -size * 0.5f - sides * size * 0.5f;
}

// Starts at the parent, so other widgets on the same object do not count. Parents without a widget
// are passed over, and a disabled one still multiplies in.
float Widget::FinalAlpha() const {
    float a = alpha * color.a;
    for (Transform* t = transform().Parent(); t; t = t->Parent()) {
        if (auto* w = t->gameObject()->GetComponent<Widget>()) a *= w->alpha * w->color.a;
    }
    return a;
}

glm::vec4 Widget::LocalRect() const {
    const glm::vec2 size = Size();
    const glm::vec2 min = PivotOffset(size);
    return {min.x, min.y, min.x + size.x, min.y + size.y};
}

glm::vec3 Widget::LocalCenter() const {
    const glm::vec4 r = LocalRect();
    return {(r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f, 0.0f};
}

std::array<glm::vec3, 4> Widget::WorldCorners() const {
    const glm::vec4 r = LocalRect();
    const glm::mat4 m = transform().LocalToWorld();
    auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {at(r.x, r.y), at(r.x, r.w), at(r.z, r.w), at(r.z, r.y)};
}

// Starts at the widget's own object, so a root finds itself, whereas OwningPanel starts one level
// higher.
UIRoot* Widget::Root() const {
    for (const Transform* t = &transform(); t; t = t->Parent())
        if (auto* root = t->gameObject()->GetComponent<UIRoot>()) return root;
    return nullptr;
}

Panel* Widget::OwningPanel() const {
    for (const Transform* t = transform().Parent(); t; t = t->Parent())
        if (auto* panel = t->gameObject()->GetComponent<Panel>()) return panel;
    return nullptr;
}

bool Widget::Visible() const {
    if (!IsActiveAndEnabled()) return false;
    bool underRoot = false;
    for (const Transform* t = &transform(); t; t = t->Parent()) {
        GameObject* go = t->gameObject();
        // The widget's own enabled state was checked above, so only panels on other objects are
        // tested. The walk goes on past the root, so a disabled panel above it hides the widget
        // too.
        if (go != gameObject())
            if (auto* panel = go->GetComponent<Panel>(); panel && !panel->IsEnabled()) return false;
        if (go->GetComponent<UIRoot>()) underRoot = true;
    }
    return underRoot;
}

}  // namespace engine::ui
