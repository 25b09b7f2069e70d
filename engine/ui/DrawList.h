#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine::ui {

class Widget;

// Which image a batch samples: a page of the sprite atlas, a page of glyphs, or plain white.
struct TextureRef {
    enum class Kind { White, Sprite, Glyph };
    Kind kind = Kind::White;
    int page = 0;
    bool operator==(const TextureRef& o) const { return kind == o.kind && page == o.page; }
};

struct UIVertex {
    glm::vec3 position;  // world space
    glm::vec2 uv;
    glm::vec4 color;  // premultiplied
};

// Triangles of one texture, one clip rectangle and one root, in drawing order.
struct DrawBatch {
    TextureRef texture;
    int first = 0;
    int count = 0;
    bool clipped = false;
    glm::vec4 clip{0.0f};  // pixels: x0, y0, x1, y1 (top-left origin)
    int root = 0;          // index into DrawList::roots
};

// The interface's geometry for one frame. Built without GL (null drawing), drawn by UIRenderer.
class DrawList {
public:
    std::vector<UIVertex> vertices;
    std::vector<DrawBatch> batches;
    std::vector<glm::mat4> roots;  // view-projection of each root

    void Begin(const Widget* widget, TextureRef texture, int root, bool clipped, const glm::vec4& clip);
    // Corners in world space: bottom-left, top-left, top-right, bottom-right; uv rectangle u0, v0 (top), u1,
    // v1.
    void Quad(const glm::vec3& bl, const glm::vec3& tl, const glm::vec3& tr, const glm::vec3& br,
              const glm::vec4& uv, const glm::vec4& colorBottom, const glm::vec4& colorTop);
    void Triangle(const UIVertex& a, const UIVertex& b, const UIVertex& c);
    // Widgets in the order they were drawn.
    std::vector<const Widget*> drawn;

    void Clear() {
        vertices.clear();
        batches.clear();
        roots.clear();
        drawn.clear();
    }

    // Set by Begin: where the widget being filled goes.
    TextureRef currentTexture;

private:
    void Ensure(const TextureRef& texture);
    int root_ = 0;
    bool clipped_ = false;
    glm::vec4 clip_{0.0f};
};

glm::vec4 Premultiply(const glm::vec4& c);

}  // namespace engine::ui
