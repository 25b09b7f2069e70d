#include "engine/render/GpuWarmup.h"

#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/platform/Window.h"

namespace engine {
namespace {

// A small texture of the format every texture of the game has is enough: the code is made per format
// and filter, not per size.
void GenerateOneMipmap() {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    const std::vector<unsigned char> pixels(64 * 64 * 4, 0);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glFinish();
    glDeleteTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

}  // namespace

GpuWarmup::GpuWarmup(Window& window) : window_(window) {
    SDL_Window* handle = window.Handle();
    SDL_GLContext context = window.Context();
    if (!handle || !context || SDL_GL_MakeCurrent(handle, nullptr) != 0) return;
    thread_ = std::thread([handle, context] {
        if (SDL_GL_MakeCurrent(handle, context) != 0) return;
        GenerateOneMipmap();
        SDL_GL_MakeCurrent(handle, nullptr);
    });
}

void GpuWarmup::Finish() {
    if (!thread_.joinable()) return;
    thread_.join();
    SDL_GL_MakeCurrent(window_.Handle(), window_.Context());
}

}  // namespace engine
