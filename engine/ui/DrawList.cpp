/*
 * Gathers triangles into one vertex array, cut into batches that share texture, root and clipping.
 * Begin only records the state for what follows; a batch is opened when the first triangle
 * arrives.
 */
#include "engine/ui/DrawList.h"

namespace engine::ui {

// Half-transparent {1, 0.5, 0, 0.5} becomes {0.5, 0.25, 0, 0.5}.
glm::vec4 Premultiply(const glm::vec4& c) {
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

void DrawList::Begin(const Widget* widget, TextureRef texture, int root, bool clipped,
                     const glm::vec4& clip) {
    if (widget && (drawn.empty() || drawn.back() != widget)) drawn.push_back(widget);
    root_ = root;
    clipped_ = clipped;
    clip_ = clip;
    currentTexture = texture;
}

void DrawList::Ensure(const TextureRef& texture) {
    if (!batches.empty()) {
        DrawBatch& last = batches.back();
        // Only the last batch is considered, which keeps the drawing order. The clip rectangle
        // matters only when clipping is on.
        if (last.texture == texture && last.root == root_ && last.clipped == clipped_ &&
            (!clipped_ || last.clip == clip_)) {
            return;
        }
    }
    DrawBatch b;
    b.texture = texture;
    b.first = static_cast<int>(vertices.size());
    b.clipped = clipped_;
    b.clip = clip_;
    b.root = root_;
    batches.push_back(b);
}

void DrawList::Quad(const glm::vec3& bl, const glm::vec3& tl, const glm::vec3& tr, const glm::vec3& br,
                    const glm::vec4& uv, const glm::vec4& colorBottom, const glm::vec4& colorTop) {
    // uv holds the top-left corner in x, y and the bottom-right one in z, w.
    const UIVertex a{bl, {uv.x, uv.w}, colorBottom}, b{tl, {uv.x, uv.y}, colorTop},
        c{tr, {uv.z, uv.y}, colorTop}, d{br, {uv.z, uv.w}, colorBottom};
    Triangle(a, b, c);
    Triangle(a, c, d);
}

void DrawList::Triangle(const UIVertex& a, const UIVertex& b, const UIVertex& c) {
    Ensure(currentTexture);
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    batches.back().count += 3;
}

}  // namespace engine::ui
