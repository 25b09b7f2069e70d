#include "engine/render/GpuWarmup.h"

#include <utility>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/platform/Window.h"

namespace engine {
namespace {

// Small textures of the format every texture of the game has are enough: the code is made per format and
// per kind of size (a power of two or not, as text and sprite pages are), not per size.
void GenerateMipmaps() {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    for (const auto& [width, height] : {std::pair{64, 64}, std::pair{90, 22}}) {
        const std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4, 0);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glGenerateMipmap(GL_TEXTURE_2D);
        glFinish();
        glDeleteTextures(1, &texture);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

}  // namespace

GpuWarmup::GpuWarmup(Window& window) : window_(window) {
    SDL_Window* handle = window.Handle();
    SDL_GLContext context = window.Context();
    if (!handle || !context || SDL_GL_MakeCurrent(handle, nullptr) != 0) return;
    thread_ = std::thread([handle, context] {
        if (SDL_GL_MakeCurrent(handle, context) != 0) return;
        GenerateMipmaps();
        SDL_GL_MakeCurrent(handle, nullptr);
    });
}

void GpuWarmup::Finish() {
    if (!thread_.joinable()) return;
    thread_.join();
    SDL_GL_MakeCurrent(window_.Handle(), window_.Context());
}

}  // namespace engine
