#pragma once

#include <memory>

#include "engine/render/DrawList.h"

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
    // Builds this frame's list ahead of Draw (which then uses it) and answers whether it shows the same as
    // the last frame drawn: no camera at all (the plain background) at the same size, as in a menu. A window
    // may then keep the frame it shows instead of drawing it again.
    bool PrepareStill(Engine& engine, int width, int height);
    const DrawList& LastFrame() const { return list_; }
    // Triangles submitted by the last Draw.
    int Triangles() const { return triangles_; }

protected:
    // The list for this frame: the prepared one, else built now.
    void BuildList(Engine& engine, int width, int height);
    DrawList list_;
    int triangles_ = 0;

private:
    bool prepared_ = false;
    bool lastPlain_ = false;
    int lastWidth_ = 0, lastHeight_ = 0;
};

}  // namespace engine
