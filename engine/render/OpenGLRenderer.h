#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class Texture;

// The OpenGL 3.3 core back end (through libepoxy): one lit, fogged, textured shader for meshes, the same
// shader unlit for sprites. Meshes and textures are uploaded on first use and freed when they die.
class OpenGLRenderer : public Renderer {
public:
    // samples > 1: when the window has no multisampling of its own (the offscreen driver), frames are drawn
    // into a multisampled target and resolved into the window, so that edges are smooth in screenshots too.
    explicit OpenGLRenderer(int samples = 4);
    ~OpenGLRenderer() override;
    void Draw(Engine& engine, int width, int height) override;
    void DrawOverInterface(int width, int height) override;
    // On a software driver only: a GPU draws a whole frame for little, and keeps its swaps (and vsync).
    bool DrawsInParts() const override { return software_ && samples_ <= 1; }

private:
    void Upload(const Mesh& mesh);
    unsigned Bind(const Texture* texture);
    // True when the passes are kept off the window's bars (a scissor to undo).
    bool BeginPasses(int width, int height, bool own);
    void EndPasses(bool barred);
    void DrawPass(std::size_t index);
    void DrawItem(const CameraPass& pass, const struct DrawItem& item);
    void FreePending();
    bool BindTarget(int width, int height);
    void ResolveTarget(int width, int height);

    unsigned program_ = 0;
    unsigned dynamicVao_ = 0, dynamicVbo_ = 0;
    std::size_t dynamicCapacity_ = 0;
    unsigned whiteTexture_ = 0;
    bool software_ = false;
    int samples_ = 0;  // of our own target; 0 when the window's framebuffer is used directly
    unsigned fbo_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    struct Uniforms {
        int model, viewProj, normal, color, tex, texOffset, texScale, lightDir, lightColor, ambient, emission,
            unlit, fog, fogColor, fogRange, cameraPos;
    } u_{};
};

}  // namespace engine
