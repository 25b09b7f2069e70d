#pragma once

#include <future>
#include <map>
#include <vector>

#include "engine/render/FrameTarget.h"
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

    // Sets the roots' screen size to the drawable's and draws them all, lowest root depth first (inside
    // FrameTarget's limit, when a frame is drawn in parts).
    void Draw(int windowWidth, int windowHeight);
    // Builds this frame's geometry ahead of Draw (which then uses it, however often it is called in this
    // frame) and says where it differs from what the last Draw showed: false when that may be anywhere (a
    // new size, a texture page changed, nothing drawn yet); else the rectangles are added to `rects` (none:
    // exactly the same).
    bool PrepareDamage(int windowWidth, int windowHeight, std::vector<PixelRect>& rects);

    // The geometry of every root for this screen size. `rasterize` fills glyph and sprite pages (needs no
    // GL).
    static void Build(DrawList& out, bool rasterize);
    // Before the first frame (no GL needed): the sprite pages the interface draws now are unpacked and
    // their mipmaps made on threads, for the next Draw to upload.
    static void PreparePages(int windowWidth, int windowHeight);

    int DrawCallsLastFrame() const { return drawCalls_; }

private:
    unsigned TextureFor(const TextureRef& ref);
    void Upload(unsigned& texture, int& version, const ImagePage& page, bool mipmaps,
                const std::vector<std::vector<unsigned char>>* levels = nullptr);
    bool SpritePageDue(int page) const;
    using Levels = std::vector<std::vector<unsigned char>>;
    static std::future<Levels> StartPage(int page);
    inline static std::map<int, std::future<Levels>> ahead_;  // by page, from PreparePages
    void UploadDuePages(const std::vector<DrawBatch>& batches);
    bool pagesMade_ = false;  // the first Draw made its pages

    unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
    int uViewProjection_ = -1, uTexture_ = -1;
    struct PageTexture {
        unsigned texture = 0;
        int version = -1;
    };
    std::map<int, PageTexture> spritePages_, glyphPages_;
    bool PagesCurrent() const;
    void Damage(std::vector<PixelRect>& rects) const;
    void WorkOutReach();
    DrawList list_;
    int preparedFrame_ = -1;
    int preparedWidth_ = 0, preparedHeight_ = 0;
    int drawCalls_ = 0;
    // What the last Draw showed.
    std::vector<UIVertex> shownVertices_;
    std::vector<DrawBatch> shownBatches_;
    std::vector<glm::mat4> shownRoots_;
    int shownWidth_ = 0, shownHeight_ = 0;
    glm::ivec4 shownViewport_{0};
    int shownFrame_ = -1;
    // The triangles of the list that reach into the part being drawn.
    std::vector<UIVertex> partVertices_;
    std::vector<DrawBatch> partBatches_;
    std::vector<PixelRect> reach_, nextReach_;  // of each triangle of the list
    // What reach_ was worked out from.
    std::vector<UIVertex> reachVertices_;
    std::vector<DrawBatch> reachBatches_;
    std::vector<glm::mat4> reachRoots_;
    glm::ivec4 reachViewport_{-1};
    int listVersion_ = 0, reachOf_ = -1;
    bool shownKnown_ = false;
};

}  // namespace engine::ui
