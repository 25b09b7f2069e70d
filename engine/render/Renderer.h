#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/FrameTarget.h"

namespace engine {

class Engine;

// Draws a frame of the engine's scenes (the active one and the persistent one): every enabled camera in
// order of depth, each with the MeshRenderers, labels, particles and trails of the layers it sees.
// The program calls Draw once per frame, after Engine::Frame and before the swap (and before the
// interface is drawn over it).
//
//   auto renderer = window ? engine::Renderer::CreateOpenGL() : engine::Renderer::CreateNull();
//   renderer->Draw(engine, window->Width(), window->Height());
//   ui->Draw(...); renderer->DrawOverInterface(window->Width(), window->Height());
//
// The OpenGL renderer needs the window's context current from creation to destruction (destroy it before
// the window). It leaves the viewport on the whole window, depth test and blending off and no program bound.
class Renderer {
public:
    virtual ~Renderer() = default;
    // samples: multisampling used when the window has none; 1 turns it off, kAutoSamples chooses by the
    // driver (none on a software one, where it halves the frame rate).
    static constexpr int kAutoSamples = -1;
    static std::unique_ptr<Renderer> CreateOpenGL(int samples = 4);
    // Prepares every frame as the real one would (camera aspect ratios, draw lists) and draws nothing.
    static std::unique_ptr<Renderer> CreateNull();

    // Draws the cameras of the frame, except those drawn over the interface.
    virtual void Draw(Engine& engine, int width, int height) = 0;
    // Draws the cameras of the last Draw that go over the interface; call it after the interface.
    virtual void DrawOverInterface(int width, int height) {}
    // Builds this frame's list ahead of Draw (which then uses it, however often it is called in this frame)
    // and says where the frame would show anything else than the last one drawn: false when that may be
    // anywhere (a camera or the light changed, the size, nothing drawn yet); else the rectangles are added
    // to `rects` (none: the very same picture, as in a menu standing still).
    bool PrepareDamage(Engine& engine, int width, int height, std::vector<PixelRect>& rects);
    // Whether it draws straight into FrameTarget's framebuffer, so that a frame can be drawn in parts over
    // the last one (not through a multisampled target of its own).
    virtual bool DrawsInParts() const { return false; }
    const DrawList& LastFrame() const { return list_; }
    // Triangles submitted by the last Draw.
    int Triangles() const { return triangles_; }

protected:
    // The list for this frame: the prepared one, else built now. What it shows becomes the last frame drawn.
    void BuildList(Engine& engine, int width, int height);
    // Whether an item of a pass of the list (opaque ones first, then transparent ones) reaches into
    // FrameTarget's limit.
    bool Touches(std::size_t pass, std::size_t item) const;
    DrawList list_;
    int triangles_ = 0;

private:
    // What a drawn item looked like and where it went on screen.
    struct Look {
        const Material* key = nullptr;  // the renderer's own material: one per object
        const Mesh* mesh = nullptr;
        std::uint64_t meshRevision = 0;
        std::size_t meshSize = 0;
        Material material;
        const Texture* texture = nullptr;
        std::uint64_t textureRevision = 0;
        glm::vec4 tint{1.0f};
        glm::mat4 model{1.0f};
        std::uint32_t first = 0, count = 0;  // particles and trails: their vertices
        bool additive = false;
        PixelRect rect{0};
        bool SameAs(const Look& o) const;
    };
    struct PassLook {
        const Camera* camera = nullptr;
        glm::mat4 view{1.0f}, projection{1.0f};
        glm::vec4 background{0.0f};
        bool clearColor = false, clearDepth = false, overInterface = false;
        std::vector<Look> items;  // in drawing order
        bool SameView(const PassLook& o) const;
    };
    struct FrameLook {
        std::vector<PassLook> passes;
        std::vector<Vertex> dynamicVertices;
        FrameLighting lighting;
        glm::ivec4 viewport{0};
    };
    void Describe(FrameLook& out) const;
    bool SameViews(const DrawList& list) const;
    std::vector<PassLook> drawnViews_;  // the cameras of the last frame drawn (their items left empty)
    bool Compare(const FrameLook& shown, const FrameLook& now, std::vector<PixelRect>& rects) const;
    int preparedFrame_ = -1;
    FrameLook now_, shown_;
    int shownFrame_ = -1;
    bool described_ = false;  // now_ describes this frame's list
    bool shownKnown_ = false;
};

}  // namespace engine
