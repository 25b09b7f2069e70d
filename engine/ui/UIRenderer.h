#pragma once

#include <map>
#include <vector>

#include "engine/ui/DrawList.h"

namespace engine::ui {

struct ImagePage;

// Draws every interface over whatever the 3D renderer drew, with its own small OpenGL 3.3 pipeline. Make it
// once a GL context exists and call Draw after the 3D scene each frame. Without GL (headless runs that draw
// nothing), Build makes the same geometry for tests: layout, order and clipping without pixels.
class UIRenderer {
public:
    UIRenderer();
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    // Sets the roots' screen size to the drawable's and draws them all, lowest root depth first.
    void Draw(int windowWidth, int windowHeight);
    // Builds this frame's geometry ahead of Draw (which then uses it) and answers whether it is exactly what
    // the last Draw showed, textures included.
    bool PrepareStill(int windowWidth, int windowHeight);

    // The geometry of every root for this screen size. `rasterize` fills glyph and sprite pages (needs no
    // GL).
    static void Build(DrawList& out, bool rasterize);

    int DrawCallsLastFrame() const { return drawCalls_; }

private:
    unsigned TextureFor(const TextureRef& ref);
    void Upload(unsigned& texture, int& version, const ImagePage& page, bool mipmaps);

    unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
    int uViewProjection_ = -1, uTexture_ = -1;
    struct PageTexture {
        unsigned texture = 0;
        int version = -1;
    };
    std::map<int, PageTexture> spritePages_, glyphPages_;
    bool PagesCurrent() const;
    DrawList list_;
    bool prepared_ = false;
    int drawCalls_ = 0;
    // What the last Draw showed.
    std::vector<UIVertex> shownVertices_;
    std::vector<DrawBatch> shownBatches_;
    std::vector<glm::mat4> shownRoots_;
    int shownWidth_ = 0, shownHeight_ = 0;
};

}  // namespace engine::ui
